/*
 * Finds platform words in what a widget tree shows. shownTexts gathers the visible and hidden
 * strings of a root and all its descendants. macWords matches a fixed word list in one text, and
 * textsNamingTheMac joins the two into one line per matching text, so a failing assertion can
 * print it. The matcher is compiled once in a function-local static and reused by every call.
 */
#include "fakes/DesktopWording.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

namespace fakes
{
QStringList macWords(const QString& text)
{
    // Word boundaries by Unicode letters, so "Macé" or "ÜberMac" are not the word either.
    static const QRegularExpression words(QStringLiteral(R"(\b(?:macOS|Macs?|Finder|Touch ID|Dock)\b)"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QStringList found;
    // globalMatch yields every non-overlapping hit in order, so a text that names the Dock twice
    // lists it twice.
    for (auto match = words.globalMatch(text); match.hasNext();) {
        found.append(match.next().captured());
    }
    return found;
}

QStringList shownTexts(const QWidget& root)
{
    QStringList texts;
    const auto add = [&texts](const QString& text) {
        if (!text.isEmpty()) {
            texts.append(text);
        }
    };
    // The root is put in first because findChildren returns only descendants (recursively by
    // default), and a window's own title lives on the root.
    QList<const QWidget*> widgets{&root};
    for (const QWidget* child : root.findChildren<QWidget*>()) {
        widgets.append(child);
    }
    for (const QWidget* widget : std::as_const(widgets)) {
        add(widget->windowTitle());
        add(widget->toolTip());
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            add(label->text());
        }
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            add(button->text());
        }
        if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
            add(field->placeholderText());
        }
        if (const auto* picker = qobject_cast<const QComboBox*>(widget)) {
            // Every item of a picker is read, not only the current one, because any item is shown
            // once the list opens.
            for (int i = 0; i < picker->count(); ++i) {
                add(picker->itemText(i));
            }
        }
        if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            add(group->title());
        }
        // Actions are read per widget, so an action added to two widgets appears twice.
        for (const QAction* action : widget->actions()) {
            add(action->text());
            add(action->toolTip());
        }
    }
    return texts;
}

QStringList textsNamingTheMac(const QStringList& texts)
{
    QStringList named;
    for (const QString& text : texts) {
        const QStringList words = macWords(text);
        if (!words.isEmpty()) {
            // Example: "Open in Finder" becomes "Open in Finder — Finder".
            named.append(text + QStringLiteral(" — ") + words.join(QStringLiteral(", ")));
        }
    }
    return named;
}
} // namespace fakes
