/*
 * Builds a placeholder page from plain-text labels stacked top to bottom. It shows the title in
 * bold at 1.6 times its font size, then an optional detail line, then the not-available message.
 * The message language is read from AppSettings once, at construction, so the page keeps that
 * language afterwards.
 */
#include "navigation/UnavailablePage.h"

#include "model/AppSettings.h"

#include <QLabel>
#include <QVBoxLayout>

QString indisponibleTexte(Language language)
{
    return pick(language,
                QStringLiteral("Cette fonction n'est pas encore disponible."),
                QStringLiteral("This feature is not available yet."),
                QStringLiteral("Esta función aún no está disponible."),
                QStringLiteral("Diese Funktion ist noch nicht verfügbar."));
}

UnavailablePage::UnavailablePage(const QString& title, QWidget* parent)
    : UnavailablePage(title, QString(), parent)
{ }

UnavailablePage::UnavailablePage(const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("unavailablePage"));
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("titleLabel"));
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    // Scales the label's own point size, e.g. 10 pt becomes 16 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.6);
    heading->setFont(bold);
    auto* line = new QLabel(indisponibleTexte(AppSettings::shared().language()));
    line->setObjectName(QStringLiteral("messageLabel"));
    line->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->addWidget(heading);
    // An empty detail adds no label, so the message sits right under the title.
    if (!detail.isEmpty()) {
        auto* detailLine = new QLabel(detail);
        detailLine->setObjectName(QStringLiteral("detailLabel"));
        detailLine->setTextFormat(Qt::PlainText); // domains and names come from outside
        layout->addWidget(detailLine);
    }
    layout->addWidget(line);
    // Takes the spare height so the labels stay at the top.
    layout->addStretch(1);
}
