#include "app/window/RootView.h"

#include "app/navigation/SplitRoot.h"
#include "model/AppSettings.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

RootView::RootView(AppSettings& settings, const AppServices& services, const PageArguments& arguments, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_services(services)
    , m_arguments(arguments)
{
    setObjectName(QStringLiteral("rootView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&m_settings, &AppSettings::changed, this, [this](AppSettings::Setting setting) {
        // Only the raw choice counts: "auto" to "fr" rebuilds even when both read French, and a change of
        // the system's language under "auto" does not.
        if (setting == AppSettings::Setting::languageChoice) {
            rebuild();
        }
    });
    rebuild();
}

void RootView::rebuild()
{
    if (m_splitRoot) {
        // Later, not now: the change may come from a control inside the old tree.
        m_splitRoot->hide();
        layout()->removeWidget(m_splitRoot);
        m_splitRoot->deleteLater();
    }
    m_splitRoot = new SplitRoot(m_services, m_arguments, this);
    layout()->addWidget(m_splitRoot);
    ++m_generation;
    if (isVisible()) {
        m_splitRoot->show();
    }
}

void RootView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::night().resolved(this));
}
