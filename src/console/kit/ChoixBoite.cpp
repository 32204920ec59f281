/*
 * Builds a row of checkable tool buttons from the console's helpdesk cache and keeps it in step
 * with that cache. Each Console::changed signal and each pick runs rafraichir. It rebuilds the
 * buttons only when the list of mailbox ids differs, then checks the one whose tag equals the
 * caller's pair joined by "#". A pick splits the tag back into a key and a number and hands them
 * to the caller's setters, key first, before redrawing.
 */
#include "console/kit/ChoixBoite.h"

#include "console/Console.h"
#include "platform/text/Numbers.h"
#include "platform/text/Text.h"

#include <QHBoxLayout>
#include <QToolButton>

QString choixBoiteSelection(const QString& cle, qint64 boiteID)
{
    // For example, ("shop", 12) gives "shop#12", the same form Helpdesk::id() gives the segment
    // tags.
    return cle + QLatin1Char('#') + numbers::integer(boiteID);
}

std::pair<QString, qint64> choixBoitePaire(const QString& tag)
{
    const QStringList pieces = tag.split(QLatin1Char('#'), Qt::SkipEmptyParts);
    if (pieces.isEmpty()) {
        return {QString(), 0};
    }
    // A tag without "#" uses one piece for both ends: "shop" gives ("shop", 0), since "shop" is
    // not a number. Leading "#" is dropped, so "#12" gives ("12", 12).
    return {pieces.first(), numbers::parseInteger(pieces.last()).value_or(0)};
}

ChoixBoite::ChoixBoite(Console& console, Liaisons liaisons, QWidget* parent)
    : QWidget(parent)
    , m_console(console)
    , m_liaisons(std::move(liaisons))
    , m_cadre(new QWidget(this))
{
    setObjectName(QStringLiteral("choixBoite"));
    setMaximumWidth(maximumWidth);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_cadre);
    auto* segments = new QHBoxLayout(m_cadre);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    connect(&m_console, &Console::changed, this, &ChoixBoite::rafraichir);
    rafraichir();
}

QStringList ChoixBoite::tags() const
{
    QStringList tags;
    for (const QToolButton* segment : m_segments) {
        tags.append(segment->property("tag").toString());
    }
    return tags;
}

int ChoixBoite::selectionne() const
{
    for (int index = 0; index < m_segments.size(); ++index) {
        if (m_segments[index]->isChecked()) {
            return index;
        }
    }
    return -1;
}

void ChoixBoite::choisir(const QString& tag)
{
    const auto [cle, boiteID] = choixBoitePaire(tag);
    if (m_liaisons.setCle) {
        m_liaisons.setCle(cle);
    }
    if (m_liaisons.setBoiteID) {
        m_liaisons.setBoiteID(boiteID);
    }
    rafraichir();
}

void ChoixBoite::rafraichir()
{
    const QList<Helpdesk>& boites = m_console.helpdesksCache();
    QStringList voulus;
    for (const Helpdesk& boite : boites) {
        voulus.append(boite.id());
    }
    auto* layout = static_cast<QHBoxLayout*>(m_cadre->layout());
    // Only ids are compared, so a mailbox whose domain changes under the same id keeps its button
    // and its old text.
    if (voulus != tags()) {
        // Deleting a button also takes it out of the layout, so the new ones are not added after
        // stale ones.
        qDeleteAll(m_segments);
        m_segments.clear();
        for (const Helpdesk& boite : boites) {
            auto* segment = new QToolButton;
            segment->setObjectName(QStringLiteral("boiteSegment"));
            segment->setText(boite.domaine); // from the server: a button draws it as plain text
            segment->setProperty("tag", boite.id());
            segment->setCheckable(true);
            segment->setAutoRaise(false);
            segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // The id is copied into the closure; the button is deleted with its connection on the
            // next rebuild.
            connect(segment, &QToolButton::clicked, this, [this, tag = boite.id()] { choisir(tag); });
            layout->addWidget(segment);
            m_segments.append(segment);
        }
    }
    // A missing getter reads as an empty key or 0, so with neither the selection is "#0".
    const QString selection = choixBoiteSelection(m_liaisons.cle ? m_liaisons.cle() : QString(),
                                                  m_liaisons.boiteID ? m_liaisons.boiteID() : 0);
    // Every segment is set, not just the match, so the old highlight clears when the pair matches
    // no tag.
    for (QToolButton* segment : m_segments) {
        segment->setChecked(text::equal(segment->property("tag").toString(), selection));
    }
}
