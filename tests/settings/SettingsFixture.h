#pragma once

#include "analytics/GoogleAuth.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/net/FakeWebSignInSession.h"
#include "model/AppSettings.h"
#include "model/Notifier.h"
#include "platform/notify/RecordingNotificationCentre.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "settings/SettingsView.h"

#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

// A settings page over an in-memory store, the memory keychain, a recording notification centre and a
// Google sign-in that opens no browser; the shared settings start in French.
class SettingsFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
        Notifier::setCentre(&m_centre);
    }
    void TearDown() override
    {
        m_vue.reset();
        m_google.reset();
        Notifier::setCentre(nullptr);
    }

    SettingsView& ouvrir()
    {
        m_vue.reset();
        if (!m_google) {
            GoogleAuth::Environment environment;
            environment.session = std::make_unique<FakeWebSignInSession>(m_script);
            m_google = std::make_unique<GoogleAuth>(std::move(environment));
        }
        m_vue = std::make_unique<SettingsView>(SettingsView::Environment{m_store->mainContext(),
                                                                         AppSettings::shared(),
                                                                         *m_google,
                                                                         {},
                                                                         m_session,
                                                                         m_sauvegarder,
                                                                         m_restaurer});
        m_vue->resize(640, 1400);
        m_vue->show();
        return *m_vue;
    }

    template <typename W>
    W* enfant(const QString& nom) const
    {
        W* trouve = m_vue->findChild<W*>(nom);
        EXPECT_NE(trouve, nullptr) << nom.toStdString();
        return trouve;
    }
    bool visible(const QWidget* widget) const
    {
        return widget && widget->isVisibleTo(m_vue.get());
    }

    MemoryKeychain m_memory;
    KeychainGuard m_keychain{&m_memory};
    RecordingNotificationCentre m_centre;
    std::shared_ptr<FakeWebSignInSession::Script> m_script = std::make_shared<FakeWebSignInSession::Script>();
    std::unique_ptr<GoogleAuth> m_google;
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    // What the backup section relies on; empty: the app's own.
    VaultSession* m_session = nullptr;
    std::function<QCoro::Task<QString>(store::ModelContext&)> m_sauvegarder;
    std::function<void(store::ModelContext*)> m_restaurer;
    std::unique_ptr<SettingsView> m_vue;
};
