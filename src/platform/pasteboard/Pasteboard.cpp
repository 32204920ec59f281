#include "platform/pasteboard/Pasteboard.h"

#include "platform/async/AppClock.h"
#include "platform/async/Clock.h"
#include "platform/async/Detach.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <chrono>

namespace
{
constexpr std::chrono::seconds pasteboardClearDelay{35};

// The QPointer becomes null if the pasteboard is destroyed during the sleep, and the check then
// skips it. Example: the copy leaves the count at 4, and a later copy moves it to 6; on waking, 6
// differs from 4 and nothing is cleared.
QCoro::Task<> pasteboardClearLater(QPointer<Pasteboard> pasteboard, Clock* clock, qint64 countAfterCopy)
{
    co_await clock->sleepFor(pasteboardClearDelay);
    if (pasteboard && pasteboard->changeCount() == countAfterCopy) {
        pasteboard->clearContents();
    }
}
} // namespace

Pasteboard::Pasteboard(QClipboard& clipboard, QObject* parent)
    : QObject(parent)
    , m_clipboard(clipboard)
{
    // Only the main clipboard moves the count; changes in other clipboard modes are ignored.
    connect(&m_clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard) {
            contentChanged();
        }
    });
}

Pasteboard& Pasteboard::general()
{
    // Created once, on first use, and parented to the application object, which destroys it.
    static auto* pasteboard = new Pasteboard(*QGuiApplication::clipboard(), qApp);
    return *pasteboard;
}

qint64 Pasteboard::changeCount() const
{
    return m_changeCount;
}

void Pasteboard::clearContents()
{
    m_clipboard.clear(QClipboard::Clipboard);
    // Counted here as well: a platform that reports its own changes late, or not at all, still moves it.
    contentChanged();
}

void Pasteboard::setString(const QString& text)
{
    m_clipboard.setText(text, QClipboard::Clipboard);
    contentChanged();
}

QString Pasteboard::string() const
{
    return m_clipboard.text(QClipboard::Clipboard);
}

void Pasteboard::contentChanged()
{
    ++m_changeCount;
}

void copierPresse(const QString& text, Pasteboard& pasteboard, Clock& clock)
{
    pasteboard.clearContents();
    pasteboard.setString(text);
    // The count is read after both the clearing and the new text, so only a change made after this
    // copy stops the later clearing.
    async::detach(pasteboardClearLater(&pasteboard, &clock, pasteboard.changeCount()));
}

void copierPresse(const QString& text)
{
    copierPresse(text, Pasteboard::general(), async::appClock());
}
