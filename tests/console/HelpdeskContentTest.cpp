/*
 * Checks the value helpers behind the helpdesk screen: list rows with their fallbacks, the title,
 * the drafts' brand, the exchanges text given to a draft, message bubbles, notices, and the button
 * and list flags that helpdeskContent computes from a HelpdeskEtat. Three local builders make a
 * mailbox, a ticket and a message with only the fields a case needs. Most tests are tables whose
 * cases run under SCOPED_TRACE, so a failure names its case. No widget or network is involved, so
 * every check is a plain call on values.
 */
#include "console/tickets/HelpdeskContent.h"

#include "fakes/QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Builds a mailbox whose domain is its instance plus .example.org, so instance "blog" gives
// "blog.example.org", the suffix the title test expects.
Helpdesk helpdeskContenuBoite(const QString& instance, qint64 boiteID, const QString& nom)
{
    Helpdesk boite;
    boite.instance = instance;
    boite.boite_id = boiteID;
    boite.boite = nom;
    boite.domaine = instance + u".example.org"_s;
    return boite;
}

// A ticket with only its id, changed by `remplir`.
Ticket helpdeskContenuTicket(qint64 id, const std::function<void(Ticket&)>& remplir = {})
{
    Ticket ticket;
    ticket.id = id;
    // An empty std::function is skipped, so a caller that needs only an id passes nothing.
    if (remplir) {
        remplir(ticket);
    }
    return ticket;
}

// The tests below label a message whose author is missing, zero or negative as the customer, and
// one with a positive author id as an agent.
MessageTicket helpdeskContenuMessage(qint64 id, const QString& corps, std::optional<qint64> auteur)
{
    MessageTicket message;
    message.id = id;
    message.body = corps;
    message.created_by_user_id = auteur;
    return message;
}
} // namespace

// Each case traces one fallback: "#" plus the number, else "#" plus the id; a dash for a missing
// subject; the client, else the address, else a dash; the last reply date, else the creation date,
// cut to its first ten characters.
TEST(HelpdeskContent, RowsFallBackOnTheIdTheDashTheAddressAndTheCreationDate)
{
    const struct
    {
        const char* name;
        Ticket ticket;
        QString numero, sujet, personne, date;
    } cases[] = {
        {"everything",
         helpdeskContenuTicket(7,
                               [](Ticket& t) {
                                   t.number = 1042;
                                   t.subject = u"Colis perdu"_s;
                                   t.created_at = u"2026-01-01 08:00:00"_s;
                                   t.last_reply_at = u"2026-02-03 09:10:11"_s;
                                   t.client = u"Ana"_s;
                                   t.courriel = u"ana@example.org"_s;
                               }),
         u"#1042"_s,
         u"Colis perdu"_s,
         u"Ana"_s,
         u"2026-02-03"_s},
        {"no number, subject or dates",
         helpdeskContenuTicket(7,
                               [](Ticket& t) {
                                   // An empty client name counts as missing, so the address is
                                   // shown instead.
                                   t.client = u""_s;
                                   t.courriel = u"ana@example.org"_s;
                               }),
         u"#7"_s,
         u"—"_s,
         u"ana@example.org"_s,
         QString()},
        {"no client nor address, created only",
         helpdeskContenuTicket(8, [](Ticket& t) { t.created_at = u"2026-01-01T08:00"_s; }),
         u"#8"_s,
         u"—"_s,
         u"—"_s,
         u"2026-01-01"_s},
        {"short date",
         helpdeskContenuTicket(9, [](Ticket& t) { t.last_reply_at = u"hier"_s; }),
         u"#9"_s,
         u"—"_s,
         u"—"_s,
         u"hier"_s},
    };
    // A text shorter than ten characters, like "hier", is kept whole, and "2026-01-01T08:00" still
    // cuts to "2026-01-01" whatever the separator.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TicketRow row = ticketRow(c.ticket, Language::en);
        EXPECT_EQ(row.numero, c.numero);
        EXPECT_EQ(row.sujet, c.sujet);
        EXPECT_EQ(row.personne, c.personne);
        EXPECT_EQ(row.date, c.date);
        // The tint is not tabulated: it must equal what the ticket's own state gives in the same
        // language.
        EXPECT_EQ(row.teinte, c.ticket.etat(Language::en).teinte);
    }
}

TEST(HelpdeskContent, TitleNamesThePinnedMailboxsDomain)
{
    const Helpdesk boite = helpdeskContenuBoite(u"blog"_s, 2, u"Blog"_s);
    // With no pinned mailbox the title is the bare word, here in French.
    EXPECT_EQ(helpdesk::titre(std::nullopt, Language::fr), u"Helpdesk"_s);
    // A pinned mailbox adds its domain after an em dash, and the leading word is translated, as
    // the Spanish case shows.
    EXPECT_EQ(helpdesk::titre(boite, Language::en), u"Helpdesk — blog.example.org"_s);
    EXPECT_EQ(helpdesk::titre(boite, Language::es), u"Soporte — blog.example.org"_s);
}

// Each installation numbers its mailboxes from 1: the brand is that of the same installation and number.
TEST(HelpdeskContent, TheDraftsBrandMatchesTheInstallationAndTheMailboxNumber)
{
    // Two installations both have a mailbox 1, so a lookup by number alone would wrongly return
    // the blog's brand for shop#1.
    const QList<Helpdesk> cache = {helpdeskContenuBoite(u"blog"_s, 1, u"Le Blog"_s),
                                   helpdeskContenuBoite(u"shop"_s, 1, u"La Boutique"_s),
                                   helpdeskContenuBoite(u"shop"_s, 2, u"SAV"_s)};
    const struct
    {
        const char* name;
        std::optional<Helpdesk> boite;
        QString cle;
        qint64 boiteID;
        QString marque;
    } cases[] = {
        {"pinned", helpdeskContenuBoite(u"x"_s, 9, u"Épinglée"_s), u"shop"_s, 1, u"Épinglée"_s},
        {"shop#1, not blog#1", std::nullopt, u"shop"_s, 1, u"La Boutique"_s},
        {"shop#2", std::nullopt, u"shop"_s, 2, u"SAV"_s},
        {"blog#1", std::nullopt, u"blog"_s, 1, u"Le Blog"_s},
        {"all mailboxes", std::nullopt, u"shop"_s, 0, u"Morvesk"_s},
        {"another installation", std::nullopt, u"forum"_s, 1, u"Morvesk"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A pinned mailbox wins whatever the key. Otherwise the brand is the name of the cache
        // entry with the same instance and number. Number 0, meaning all mailboxes, or an instance
        // missing from the cache gives the default brand.
        EXPECT_EQ(helpdesk::marque(c.boite, cache, c.cle, c.boiteID), c.marque);
    }
}

TEST(HelpdeskContent, ExchangesNameTheCustomerAndAlwaysTheAgentWord)
{
    // Authors are missing, 3 and 0: only the positive id is labelled as the agent, so message 3
    // speaks for the customer again.
    const QList<MessageTicket> messages = {helpdeskContenuMessage(1, u"Bonjour"_s, std::nullopt),
                                           helpdeskContenuMessage(2, u"Merci"_s, 3),
                                           helpdeskContenuMessage(3, u"Re"_s, 0)};
    const struct
    {
        const char* name;
        std::optional<QString> client;
        Language language;
        QString echanges;
    } cases[] = {
        {"named customer", u"Ana"_s, Language::en, u"[Ana] Bonjour\n\n[Agent] Merci\n\n[Ana] Re"_s},
        {"no customer name, Spanish",
         std::nullopt,
         Language::es,
         u"[Cliente] Bonjour\n\n[Agente] Merci\n\n[Cliente] Re"_s},
        {"an empty name stays empty", u""_s, Language::de, u"[] Bonjour\n\n[Agent] Merci\n\n[] Re"_s},
    };
    // Only the ticket's client changes between cases. Messages are joined by a blank line, each
    // one prefixed by its speaker in brackets.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ticket ticket;
        // A missing client becomes the translated word for customer, but an empty name is used as
        // it is, which gives "[]".
        ticket.client = c.client;
        EXPECT_EQ(helpdesk::echanges(messages, ticket, c.language), c.echanges);
    }
    // No messages give an empty string, with no label at all.
    EXPECT_EQ(helpdesk::echanges({}, Ticket(), Language::en), QString());
}

TEST(HelpdeskContent, BubblesNameTheAgentByNameAndTheCustomerByTheConversation)
{
    MessageTicket agent = helpdeskContenuMessage(1, u"<p>Merci</p>"_s, 4);
    agent.agent_prenom = u"Zoé"_s;
    agent.created_at = u"2026-02-03 09:10:11"_s;
    const MessageTicket anonyme = helpdeskContenuMessage(2, u"Ok"_s, 2);
    // An author of -1 is treated as the customer, like a missing one.
    const MessageTicket client = helpdeskContenuMessage(3, u"Bonjour"_s, -1);
    Ticket conversation;
    EXPECT_EQ(bulleMessage(agent, conversation, Language::en).auteur, u"Zoé"_s);
    // The bubble date drops the seconds: "2026-02-03 09:10:11" becomes "2026-02-03 09:10".
    EXPECT_EQ(bulleMessage(agent, conversation, Language::en).date, u"2026-02-03 09:10"_s);
    EXPECT_EQ(bulleMessage(agent, conversation, Language::en).texte, agent.texte());
    EXPECT_TRUE(bulleMessage(agent, conversation, Language::en).agent);
    // A positive author with no first name falls back to the translated agent word.
    EXPECT_EQ(bulleMessage(anonyme, conversation, Language::es).auteur, u"Agente"_s);
    EXPECT_FALSE(bulleMessage(client, conversation, Language::fr).agent);
    // The customer bubble shows the generic word until the conversation has a client name, then
    // shows that name.
    EXPECT_EQ(bulleMessage(client, conversation, Language::fr).auteur, u"Client"_s);
    conversation.client = u"Ana"_s;
    EXPECT_EQ(bulleMessage(client, conversation, Language::fr).auteur, u"Ana"_s);
}

TEST(HelpdeskContent, NoticesAndTheSendConfirmationMessage)
{
    EXPECT_EQ(helpdesk::messageConfirmationEnvoi(u"ana@example.org"_s, Language::en),
              u"The message will be emailed to ana@example.org. This cannot be undone."_s);
    // A missing address is written as a dash inside the French sentence.
    EXPECT_EQ(helpdesk::messageConfirmationEnvoi(std::nullopt, Language::fr),
              u"Le message partira par courriel à —. Cette action ne peut pas être annulée."_s);
    // The characters % and @ in the address must reach the German sentence unchanged.
    EXPECT_EQ(helpdesk::messageConfirmationEnvoi(u"%@x"_s, Language::de),
              u"Die Nachricht wird per E-Mail an %@x gesendet. Das lässt sich nicht rückgängig machen."_s);
    // Only the exact lowercase "definitive" reads as a permanent deletion. An empty mode or a
    // differently cased one is reported as moved to trash.
    const std::pair<QString, QString> modes[] = {
        {u"definitive"_s, u"Conversation permanently deleted."_s},
        {u"corbeille"_s, u"Conversation moved to trash."_s},
        {u""_s, u"Conversation moved to trash."_s},
        {u"Definitive"_s, u"Conversation moved to trash."_s},
    };
    for (const auto& [mode, notice] : modes) {
        EXPECT_EQ(helpdesk::suppressionFaite(mode, Language::en), notice) << mode.toStdString();
    }
}

TEST(HelpdeskContent, ADraftKeepsItsMarkUntilANonEmptyTextChanges)
{
    const struct
    {
        const char* name;
        QString avant;
        bool propose;
        QString apres;
        bool proposeApres;
    } cases[] = {
        {"draft edited", u"Draft"_s, true, u"Draft!"_s, false},
        {"same text", u"Draft"_s, true, u"Draft"_s, true},
        {"draft landing in an empty area", u""_s, true, u"Draft"_s, true},
        {"no draft", u"a"_s, false, u"b"_s, false},
        {"emptied", u"Draft"_s, true, u""_s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HelpdeskEtat etat;
        etat.reponse = c.avant;
        etat.textePropose = c.propose;
        // setReponse keeps the draft mark when the text is unchanged or when the previous text was
        // empty, where a draft is just landing. Any other change clears it, emptying included.
        etat.setReponse(c.apres);
        EXPECT_EQ(etat.reponse, c.apres);
        EXPECT_EQ(etat.textePropose, c.proposeApres);
    }
}

TEST(HelpdeskContent, TheButtonsFollowTheReplyTheThreadAndTheActionsInFlight)
{
    // Base state: one conversation open with one message, so each case changes a single thing.
    HelpdeskEtat etat;
    etat.choisi = helpdeskContenuTicket(1);
    etat.messages = {helpdeskContenuMessage(1, u"Bonjour"_s, std::nullopt)};
    const struct
    {
        const char* name;
        std::function<void(HelpdeskEtat&)> changer;
        bool proposer, envoyer, corbeille;
    } cases[] = {
        {"blank reply", [](HelpdeskEtat& e) { e.reponse = u" \n\t\r\n "_s; }, true, false, true},
        {"reply with spaces", [](HelpdeskEtat& e) { e.reponse = u" Merci "_s; }, true, true, true},
        {"sending",
         [](HelpdeskEtat& e) {
             // While a send is in flight, both draft and send are off, but the trash stays on.
             e.reponse = u"x"_s;
             e.envoi = true;
         },
         false,
         false,
         true},
        {"drafting",
         [](HelpdeskEtat& e) {
             // While a draft is being written, the draft button is off, but the typed text can
             // still be sent.
             e.reponse = u"x"_s;
             e.propositionEnCours = true;
         },
         false,
         true,
         true},
        {"no message", [](HelpdeskEtat& e) { e.messages.clear(); }, false, false, true},
        {"deleting", [](HelpdeskEtat& e) { e.suppressionEnCours = true; }, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works on a copy, so one case's change never leaks into the next.
        HelpdeskEtat copie = etat;
        c.changer(copie);
        const HelpdeskContent content = helpdeskContent(copie, {}, true, Language::en);
        // Draft needs a message and no send or draft in flight. Send needs text that is not blank,
        // even with spaces around it, and no send, draft or deletion in flight. Trash is off only
        // during a deletion.
        EXPECT_EQ(content.proposerActif, c.proposer);
        EXPECT_EQ(content.envoyerActif, c.envoyer);
        EXPECT_EQ(content.corbeilleActive, c.corbeille);
    }
}

TEST(HelpdeskContent, TheListShowsOneStateAtATime)
{
    const struct
    {
        const char* name;
        bool chargement;
        bool lignes;
        std::optional<QString> erreur;
        bool spinner, vide, rafraichir;
    } cases[] = {
        {"first load", true, false, std::nullopt, true, false, false},
        {"reload of rows", true, true, std::nullopt, false, false, false},
        {"empty", false, false, std::nullopt, false, true, true},
        {"error", false, false, u"HTTP 500"_s, false, false, true},
        {"rows", false, true, std::nullopt, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HelpdeskEtat etat;
        etat.chargement = c.chargement;
        etat.erreur = c.erreur;
        if (c.lignes) {
            etat.tickets = {helpdeskContenuTicket(1)};
        }
        // The spinner shows only when a load runs with no rows yet. The empty block shows only
        // when idle with no rows and no error. Refresh is off while loading. The error passes
        // through unchanged.
        const HelpdeskContent content = helpdeskContent(etat, {}, true, Language::en);
        EXPECT_EQ(content.spinner, c.spinner);
        EXPECT_EQ(content.vide, c.vide);
        EXPECT_EQ(content.rafraichirActif, c.rafraichir);
        EXPECT_EQ(content.erreur, c.erreur);
        // The empty text is the same in every case, whether or not the block is shown.
        EXPECT_EQ(content.texteVide, u"No conversation on this helpdesk."_s);
    }
}
