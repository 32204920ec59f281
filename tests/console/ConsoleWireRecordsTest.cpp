/*
 * Tests the console's wire records, each decoded from JSON through fromJson, which returns a
 * result with ok() and errorMessage(). The first table shows decoding rejects wrong JSON types and
 * missing required members while accepting nulls and unknown keys. The later tests check values
 * derived from a record: the state label and theme colour for a status and language, an event's
 * text, symbol name and colour, a message's author and plain text, and an event's relative time.
 * Each table row runs under SCOPED_TRACE so a failure names its row.
 */
#include "console/records/Commande.h"
#include "console/records/EvenementHelpdesk.h"
#include "console/records/MessageTicket.h"
#include "console/records/Produit.h"
#include "console/records/Ticket.h"
#include "fakes/QtPrinters.h"
#include "platform/text/json/Json.h"
#include "platform/ui/theme/Theme.h"

#include <gtest/gtest.h>

namespace
{
// A parse failure is reported as a non-fatal failure that names the text, and the helper returns a
// null QJsonValue. The decoder then sees a non-object and the row still runs.
QJsonValue wireJson(const char* json)
{
    auto value = json::parse(QByteArray(json));
    EXPECT_TRUE(value.ok()) << json;
    return value.ok() ? *value : QJsonValue();
}
} // namespace

// Found by GoogleTest next to the type, so a failing row names the label and the colour.
void PrintTo(const EtatAffiche& etat, std::ostream* out)
{
    *out << etat.libelle.toStdString() << " in " << etat.teinte.dark().toStdString();
}

TEST(WireRecords, DecodingIsStrictAboutTypesAndRequiredMembers)
{
    // Rows pair a decoder with a text. They show that numbers must be JSON numbers (an id of "4"
    // fails), that null is accepted for optional members but not for id, that the product's key is
    // upper-case "ID", that an order total must not be a number and that seen must be a boolean.
    const struct
    {
        const char* name;
        // A captureless lambda converts to this plain function pointer, so one table can hold
        // decoders for different record types.
        bool (*decodes)(const QJsonValue&);
        const char* json;
        bool ok;
    } cases[] = {
        {"ticket with id alone", [](const QJsonValue& v) { return Ticket::fromJson(v).ok(); }, R"({"id":4})", true},
        {"ticket with nulls and an extra key",
         [](const QJsonValue& v) { return Ticket::fromJson(v).ok(); },
         R"({"id":4,"subject":null,"status":null,"x":[1]})",
         true},
        {"ticket without id", [](const QJsonValue& v) { return Ticket::fromJson(v).ok(); }, R"({"number":4})", false},
        {"ticket id as a string", [](const QJsonValue& v) { return Ticket::fromJson(v).ok(); }, R"({"id":"4"})", false},
        {"ticket status as a string",
         [](const QJsonValue& v) { return Ticket::fromJson(v).ok(); },
         R"({"id":4,"status":"1"})",
         false},
        {"message with a user id as text",
         [](const QJsonValue& v) { return MessageTicket::fromJson(v).ok(); },
         R"({"id":1,"created_by_user_id":"5"})",
         false},
        {"order with a number as total",
         [](const QJsonValue& v) { return Commande::fromJson(v).ok(); },
         R"({"id":1,"total_amount":12.5})",
         false},
        {"order with id null", [](const QJsonValue& v) { return Commande::fromJson(v).ok(); }, R"({"id":null})", false},
        {"product with ID alone", [](const QJsonValue& v) { return Produit::fromJson(v).ok(); }, R"({"ID":9})", true},
        {"product with id in lower case",
         [](const QJsonValue& v) { return Produit::fromJson(v).ok(); },
         R"({"id":9})",
         false},
        {"product with a price as a number",
         [](const QJsonValue& v) { return Produit::fromJson(v).ok(); },
         R"({"ID":9,"prix":9})",
         false},
        {"event complete enough",
         [](const QJsonValue& v) { return EvenementHelpdesk::fromJson(v).ok(); },
         R"({"id":1,"evenement":"user.replied","vu":false})",
         true},
        {"event seen as 1",
         [](const QJsonValue& v) { return EvenementHelpdesk::fromJson(v).ok(); },
         R"({"id":1,"evenement":"user.replied","vu":1})",
         false},
        {"event without kind",
         [](const QJsonValue& v) { return EvenementHelpdesk::fromJson(v).ok(); },
         R"({"id":1,"vu":true})",
         false},
        {"event not an object",
         [](const QJsonValue& v) { return EvenementHelpdesk::fromJson(v).ok(); },
         R"([1])",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.decodes(wireJson(c.json)), c.ok);
    }
}

TEST(WireRecords, MembersReadBackAndAbsentOnesStayEmpty)
{
    // An absent member keeps its default value, so a product decoded from its ID alone equals a
    // default Produit with only id set.
    const auto produit = Produit::fromJson(wireJson(R"({"ID":9})"));
    ASSERT_TRUE(produit.ok()) << produit.errorMessage().toStdString();
    Produit attendu;
    attendu.id = 9;
    EXPECT_EQ(*produit, attendu);

    const auto evenement = EvenementHelpdesk::fromJson(wireJson(
        R"({"id":12,"recu_le":"2025-06-03T09:05:07Z","instance":"aide","evenement":"customer.replied",
            "conversation_id":40,"numero":1040,"boite_id":2,"sujet":"Colis","statut":1,"url":null,"vu":true})"));
    ASSERT_TRUE(evenement.ok()) << evenement.errorMessage().toStdString();
    EXPECT_EQ(evenement->id, 12);
    EXPECT_EQ(evenement->instance, QStringLiteral("aide"));
    EXPECT_EQ(evenement->numero, 1040);
    EXPECT_EQ(evenement->sujet, QStringLiteral("Colis"));
    // url is given as null and emis_le is not given at all; both read back as nullopt.
    EXPECT_EQ(evenement->url, std::nullopt);
    EXPECT_EQ(evenement->emis_le, std::nullopt);
    EXPECT_TRUE(evenement->vu);

    const auto ticket = Ticket::fromJson(wireJson(R"({"id":7,"number":107,"subject":"Retour","status":2,
        "client":"Léa","threads_count":3})"));
    ASSERT_TRUE(ticket.ok()) << ticket.errorMessage().toStdString();
    EXPECT_EQ(ticket->number, 107);
    EXPECT_EQ(ticket->subject, QStringLiteral("Retour"));
    EXPECT_EQ(ticket->client, QStringLiteral("Léa"));
    // courriel never appears in the JSON, so it stays empty.
    EXPECT_EQ(ticket->courriel, std::nullopt);
}

TEST(WireRecords, TicketStateByStatus)
{
    // From the rows: 1 is active in the ok colour, 2 is waiting in amber and 3 is closed in
    // secondary text. Status 4, status 0 and an absent status all get the sky colour and the
    // deferred label of each language.
    const struct
    {
        std::optional<qint64> status;
        Language language;
        const char* libelle;
        ThemeColor teinte;
    } cases[] = {
        {1, Language::en, "Active", Theme::ok()},
        {1, Language::fr, "Actif", Theme::ok()},
        {2, Language::de, "Wartend", Theme::amber()},
        {3, Language::es, "Cerrado", Theme::secondaryText()},
        {4, Language::fr, "Différé", Theme::sky()},
        {0, Language::en, "Snoozed", Theme::sky()},
        {std::nullopt, Language::de, "Zurückgestellt", Theme::sky()},
        {std::nullopt, Language::es, "Aplazado", Theme::sky()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.libelle);
        Ticket ticket;
        ticket.status = c.status;
        // The extra parentheses stop the brace initialiser's comma from splitting the macro's
        // arguments.
        EXPECT_EQ(ticket.etat(c.language), (EtatAffiche{QString::fromUtf8(c.libelle), c.teinte}));
    }
}

TEST(WireRecords, OrderStateByStatusWithoutItsPrefix)
{
    // The rows show that every leading "wc-" is stripped, that matching is case-sensitive
    // ("Completed" falls through) and that "failed" shares the cancelled label and down colour. An
    // unknown status keeps its full received text, prefix included, in secondary colour. An empty
    // status gives empty text, and an absent one gives a dash.
    const struct
    {
        std::optional<QString> status;
        Language language;
        const char* libelle;
        ThemeColor teinte;
    } cases[] = {
        {QStringLiteral("completed"), Language::en, "Completed", Theme::ok()},
        {QStringLiteral("wc-completed"), Language::fr, "Terminée", Theme::ok()},
        {QStringLiteral("Completed"), Language::en, "Completed", Theme::secondaryText()}, // as received
        {QStringLiteral("wc-processing"), Language::de, "In Bearbeitung", Theme::sky()},
        {QStringLiteral("pending"), Language::de, "Ausstehend", Theme::amber()},
        {QStringLiteral("failed"), Language::es, "Cancelado", Theme::down()},
        {QStringLiteral("wc-cancelled"), Language::fr, "Annulée", Theme::down()},
        {QStringLiteral("refunded"), Language::es, "Reembolsado", Theme::secondaryText()},
        {QStringLiteral("wc-xyz"), Language::fr, "wc-xyz", Theme::secondaryText()},
        {QStringLiteral("wc-wc-completed"), Language::en, "Completed", Theme::ok()}, // every "wc-" goes
        {QString(), Language::en, "", Theme::secondaryText()},
        {std::nullopt, Language::de, "—", Theme::secondaryText()},
    };
    for (const auto& c : cases) {
        // An absent status is traced as "(absent)", while an empty one prints as nothing.
        SCOPED_TRACE(c.status.value_or(QStringLiteral("(absent)")).toStdString());
        Commande commande;
        commande.status = c.status;
        EXPECT_EQ(commande.etat(c.language), (EtatAffiche{QString::fromUtf8(c.libelle), c.teinte}));
    }
}

TEST(WireRecords, EventLabelSymbolAndColourByKind)
{
    // Matching on the kind is case-sensitive. An unknown kind, including a differently cased known
    // one, shows its raw text with the bell symbol and secondary colour.
    const struct
    {
        const char* evenement;
        Language language;
        const char* texte;
        const char* symbole;
        ThemeColor teinte;
    } cases[] = {
        {"conversation.created", Language::fr, "Nouvelle demande", "envelope.badge.fill", Theme::amber()},
        {"customer.replied", Language::en, "Customer replied", "arrowshape.turn.up.left.fill", Theme::sky()},
        {"user.replied", Language::de, "Antwort gesendet", "arrowshape.turn.up.right.fill", Theme::ok()},
        {"conversation.status_changed", Language::es, "Cambio de estado", "flag.fill", Theme::secondaryText()},
        {"conversation.status_changed", Language::fr, "Changement d'état", "flag.fill", Theme::secondaryText()},
        {"conversation.deleted", Language::en, "conversation.deleted", "bell.fill", Theme::secondaryText()},
        {"User.Replied", Language::de, "User.Replied", "bell.fill", Theme::secondaryText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.evenement);
        EvenementHelpdesk evenement;
        evenement.evenement = QString::fromUtf8(c.evenement);
        const EvenementHelpdesk::Libelle libelle = evenement.libelle(c.language);
        EXPECT_EQ(libelle.texte, QString::fromUtf8(c.texte));
        EXPECT_EQ(libelle.symbole, QString::fromUtf8(c.symbole));
        EXPECT_EQ(libelle.teinte, c.teinte);
    }
}

TEST(WireRecords, AuthorIsTheAgentsNamesForAnAgentsMessageOnly)
{
    // Only a positive created_by_user_id counts as an agent, so 0, a negative id and an absent one
    // all give an empty author. For an agent, whichever names are present are joined with a space.
    // Presence counts, not content, so an empty first name still adds the leading space.
    const struct
    {
        const char* name;
        std::optional<qint64> utilisateur;
        std::optional<QString> prenom;
        std::optional<QString> nom;
        const char* auteur;
    } cases[] = {
        {"customer (0)", 0, QStringLiteral("Ana"), QStringLiteral("Diaz"), ""},
        {"customer (absent)", std::nullopt, QStringLiteral("Ana"), QStringLiteral("Diaz"), ""},
        {"negative id", -2, QStringLiteral("Ana"), std::nullopt, ""},
        {"both names", 5, QStringLiteral("Ana"), QStringLiteral("Diaz"), "Ana Diaz"},
        {"first name only", 5, QStringLiteral("Ana"), std::nullopt, "Ana"},
        {"last name only", 5, std::nullopt, QStringLiteral("Diaz"), "Diaz"},
        {"an empty first name counts", 5, QString(), QStringLiteral("Diaz"), " Diaz"},
        {"no names", 5, std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageTicket message;
        message.created_by_user_id = c.utilisateur;
        message.agent_prenom = c.prenom;
        message.agent_nom = c.nom;
        EXPECT_EQ(message.auteur(), QString::fromUtf8(c.auteur));
    }
}

TEST(WireRecords, TextIsTheBodyWithoutItsMarkup)
{
    // From the rows: paragraph boundaries become blank lines and lower-case br forms become line
    // breaks. Every other tag is dropped, including upper-case BR, and &nbsp; becomes a space.
    // &amp; is decoded before &lt;, so "&amp;lt;" ends as "<", while "&amp;amp;" is decoded only
    // once. Entities outside the handled few stay as written, and the result is trimmed.
    const struct
    {
        const char* name;
        std::optional<QString> body;
        const char* texte;
    } cases[] = {
        {"two paragraphs", QStringLiteral("<p>Bonjour</p><p>Merci</p>"), "Bonjour\n\nMerci"},
        {"line breaks", QStringLiteral("a<br>b<br/>c<br />d"), "a\nb\nc\nd"},
        {"upper-case break is only removed", QStringLiteral("a<BR>b"), "ab"},
        {"other tags", QStringLiteral("<div class=\"x\"><b>gras</b> &nbsp;fin</div>"), "gras  fin"},
        {"double-encoded ampersand decoded once", QStringLiteral("A &amp;amp; B"), "A &amp; B"},
        {"encoded less-than decoded twice", QStringLiteral("1 &amp;lt; 2"), "1 < 2"},
        {"entities", QStringLiteral("&lt;x&gt; l&#039;a &quot;b&quot;"), "<x> l'a \"b\""},
        {"other entities stay", QStringLiteral("&eacute;&#39;"), "&eacute;&#39;"},
        {"trimmed", QStringLiteral(" \n<p> mot </p>\n "), "mot"},
        {"absent", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageTicket message;
        message.body = c.body;
        EXPECT_EQ(message.texte(), QString::fromUtf8(c.texte));
    }
}

TEST(WireRecords, WhenIsRelativeOnlyForAStrictInternetDateTime)
{
    // Now is fixed, so the relative text does not depend on when the test runs. Both valid rows
    // name the same instant, three hours before now: once in UTC and once with a +02:00 offset. A
    // space separator, fractional seconds or missing seconds all give empty text.
    const QDateTime maintenant(QDate(2025, 6, 3), QTime(12, 5, 7), Qt::UTC);
    const struct
    {
        std::optional<QString> recu;
        bool texte;
    } cases[] = {
        {QStringLiteral("2025-06-03T09:05:07Z"), true},
        {QStringLiteral("2025-06-03T11:05:07+02:00"), true},
        {QStringLiteral("2025-06-03 09:05:07Z"), false},
        {QStringLiteral("2025-06-03T09:05:07.250Z"), false},
        {QStringLiteral("2025-06-03T09:05Z"), false},
        {QStringLiteral("hier"), false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recu.value_or(QStringLiteral("(absent)")).toStdString());
        EvenementHelpdesk evenement;
        evenement.recu_le = c.recu;
        const QString quand = evenement.quand(maintenant);
        EXPECT_EQ(!quand.isEmpty(), c.texte) << quand.toStdString();
        if (c.texte) {
            EXPECT_TRUE(quand.contains(QLatin1Char('3'))) << quand.toStdString(); // three hours before
        }
    }
    // Without an argument, quand() still gives text for a valid instant.
    EvenementHelpdesk present;
    present.recu_le = QStringLiteral("2025-06-03T09:05:07Z");
    EXPECT_FALSE(present.quand().isEmpty());
}
