/*
 * Keeps the provider catalogue as one constant table and builds from it, once, the list that every
 * query reads. Lookups and host filters keep the table's order, so families stay together and
 * entries within a family keep their row order. ordreSuivant and declarer work on stored provider
 * accounts: declarer reuses an account whose name matches an entry, or inserts a new one placed
 * after the others by ordreSuivant. Nothing here saves the model context; inserted and changed
 * providers wait for the caller's save.
 */
#include "hosting/catalogue/CatalogueFournisseurs.h"

#include "hosting/providers/Fournisseur.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <memory>

namespace CatalogueFournisseurs
{
namespace
{
// One row of the table, held in plain C strings so that the whole table can be a constexpr array;
// the strings become QString only when tous builds its list.
struct LigneCatalogue
{
    const char* nom;
    const char* url;
    const char* symbole;
    // Kept as text and passed unchanged to the model entry and to any provider created from it.
    const char* couleur;
    CategorieFournisseur categorie;
    // Puts the entry in hebergeurs and hebergeursParFamille, and lets declarer raise an existing
    // provider's host flag.
    bool estHebergeur;
    // Becomes the cPanel flag of a provider created from the entry.
    bool cpanel;
};

// Short aliases keep every row on one line; the table below is their only use.
constexpr auto H = CategorieFournisseur::hebergement;
constexpr auto C = CategorieFournisseur::cloud;
constexpr auto I = CategorieFournisseur::ia;
constexpr auto E = CategorieFournisseur::email;
constexpr auto P = CategorieFournisseur::paiement;
constexpr auto O = CategorieFournisseur::outils;

// clang-format off
constexpr LigneCatalogue lignes[] = {
    {"o2switch", "https://www.o2switch.fr", "server.rack", "3fb1a8", H, true, true},
    {"OVHcloud", "https://www.ovhcloud.com", "cloud.fill", "123f6d", H, true, false},
    {"Infomaniak", "https://www.infomaniak.com", "i.square.fill", "0098ff", H, true, false},
    {"IONOS", "https://www.ionos.com", "i.circle.fill", "003d8f", H, true, false},
    {"Gandi", "https://www.gandi.net", "g.square.fill", "6640fe", H, true, false},
    {"PlanetHoster", "https://www.planethoster.com", "globe.europe.africa.fill", "e8703a", H, true, true},
    {"LWS", "https://www.lws.fr", "l.square.fill", "2e9bdd", H, true, true},
    {"Hostinger", "https://www.hostinger.com", "h.square.fill", "673de6", H, true, false},
    {"GoDaddy", "https://www.godaddy.com", "d.square.fill", "00c1b2", H, true, true},
    {"Namecheap", "https://www.namecheap.com", "n.circle.fill", "ff6a5c", H, true, true},
    {"Bluehost", "https://www.bluehost.com", "b.square.fill", "4d8de8", H, true, true},
    {"SiteGround", "https://www.siteground.com", "s.circle.fill", "e85c33", H, true, false},
    {"DreamHost", "https://www.dreamhost.com", "moon.stars.fill", "0073ec", H, true, false},
    {"WP Engine", "https://wpengine.com", "w.square.fill", "0ecad4", H, true, false},
    {"Kinsta", "https://kinsta.com", "k.square.fill", "5333ed", H, true, false},
    {"WordPress.com", "https://wordpress.com", "w.circle.fill", "3858e9", H, true, false},
    {"Squarespace", "https://www.squarespace.com", "square.stack.fill", "9aa3af", H, true, false},
    {"Wix", "https://www.wix.com", "w.square", "116dff", H, true, false},
    {"Porkbun", "https://porkbun.com", "p.circle.fill", "ef7878", H, true, false},

    {"AWS", "https://aws.amazon.com", "shippingbox.fill", "ff9900", C, true, false},
    {"Google Cloud", "https://cloud.google.com", "cloud.fill", "4285f4", C, true, false},
    {"Microsoft Azure", "https://azure.microsoft.com", "a.square.fill", "0078d4", C, true, false},
    {"Scaleway", "https://www.scaleway.com", "s.square.fill", "4f0599", C, true, false},
    {"Hetzner", "https://www.hetzner.com", "h.circle.fill", "d50c2d", C, true, false},
    {"DigitalOcean", "https://www.digitalocean.com", "drop.fill", "0080ff", C, true, false},
    {"Cloudflare", "https://www.cloudflare.com", "cloud.bolt.fill", "f38020", C, true, false},
    {"Vercel", "https://vercel.com", "triangle.fill", "c8d3e8", C, true, false},
    {"Netlify", "https://www.netlify.com", "n.square.fill", "32e6e2", C, true, false},
    {"Heroku", "https://www.heroku.com", "h.square.fill", "7056bf", C, true, false},
    {"Render", "https://render.com", "r.square.fill", "8a8aff", C, true, false},
    {"Fly.io", "https://fly.io", "airplane", "8b5cf6", C, true, false},
    {"Linode", "https://www.linode.com", "l.circle.fill", "00b050", C, true, false},
    {"Vultr", "https://www.vultr.com", "v.square.fill", "007bfc", C, true, false},
    {"Contabo", "https://contabo.com", "c.square.fill", "00aaff", C, true, true},
    {"cPanel", "https://cpanel.net", "server.rack", "ff6c2c", C, true, true},
    {"Firebase", "https://firebase.google.com", "flame.fill", "ffcb2b", C, false, false},
    {"Supabase", "https://supabase.com", "bolt.fill", "3ecf8e", C, false, false},
    {"MongoDB Atlas", "https://www.mongodb.com/atlas", "leaf.fill", "00ed64", C, false, false},
    {"Backblaze", "https://www.backblaze.com", "externaldrive.fill", "e21e29", C, false, false},
    {"pCloud", "https://www.pcloud.com", "icloud.fill", "17bed0", C, false, false},

    {"DeepInfra", "https://deepinfra.com", "cpu.fill", "7c5cff", I, false, false},
    {"OpenAI", "https://platform.openai.com", "sparkles", "10a37f", I, false, false},
    {"Anthropic", "https://www.anthropic.com", "a.circle.fill", "d97757", I, false, false},
    {"Mistral AI", "https://mistral.ai", "wind", "fa520f", I, false, false},
    {"Google AI", "https://ai.google.dev", "sparkle", "4285f4", I, false, false},
    {"Hugging Face", "https://huggingface.co", "face.smiling.fill", "ffd21e", I, false, false},
    {"Groq", "https://groq.com", "bolt.circle.fill", "f55036", I, false, false},
    {"Together AI", "https://www.together.ai", "square.on.square.fill", "0f6fff", I, false, false},
    {"Replicate", "https://replicate.com", "r.circle.fill", "c8d3e8", I, false, false},
    {"OpenRouter", "https://openrouter.ai", "arrow.triangle.branch", "6467f2", I, false, false},
    {"Perplexity", "https://www.perplexity.ai", "magnifyingglass.circle.fill", "20b8cd", I, false, false},
    {"Cohere", "https://cohere.com", "c.circle.fill", "39594d", I, false, false},
    {"ElevenLabs", "https://elevenlabs.io", "waveform", "c8d3e8", I, false, false},
    {"Stability AI", "https://stability.ai", "photo.fill", "9d4edd", I, false, false},
    {"DeepSeek", "https://platform.deepseek.com", "d.circle.fill", "4d6bfe", I, false, false},
    {"xAI", "https://x.ai", "x.square.fill", "9aa3af", I, false, false},

    {"Google Workspace", "https://workspace.google.com", "envelope.fill", "4285f4", E, false, false},
    {"Microsoft 365", "https://www.microsoft.com/microsoft-365", "m.square.fill", "d83b01", E, false, false},
    {"Zoho", "https://www.zoho.com", "z.square.fill", "e42527", E, false, false},
    {"Proton", "https://proton.me", "lock.shield.fill", "6d4aff", E, false, false},
    {"Brevo", "https://www.brevo.com", "paperplane.fill", "0b996e", E, false, false},
    {"Mailchimp", "https://mailchimp.com", "envelope.open.fill", "ffe01b", E, false, false},
    {"Mailjet", "https://www.mailjet.com", "paperplane.circle.fill", "9585f4", E, false, false},
    {"SendGrid", "https://sendgrid.com", "arrow.up.right.circle.fill", "1a82e2", E, false, false},
    {"Mautic", "https://www.mautic.org", "m.circle.fill", "4e5e9e", E, false, false},

    {"Stripe", "https://stripe.com", "creditcard.fill", "8f88ff", P, false, false},
    {"PayPal", "https://www.paypal.com", "p.square.fill", "003087", P, false, false},
    {"Shopify", "https://www.shopify.com", "bag.fill", "95bf47", P, false, false},
    {"WooCommerce", "https://woocommerce.com", "cart.fill", "7f54b3", P, false, false},
    {"Paddle", "https://www.paddle.com", "p.circle.fill", "fddd35", P, false, false},
    {"Wise", "https://wise.com", "arrow.left.arrow.right.circle.fill", "9fe870", P, false, false},

    {"Apple Developer", "https://developer.apple.com", "apple.logo", "c8d3e8", O, false, false},
    {"Google Play Console", "https://play.google.com/console", "play.fill", "01875f", O, false, false},
    {"GitHub", "https://github.com", "chevron.left.forwardslash.chevron.right", "c8d3e8", O, false, false},
    {"GitLab", "https://gitlab.com", "g.circle.fill", "fc6d26", O, false, false},
    {"Figma", "https://www.figma.com", "f.circle.fill", "a259ff", O, false, false},
    {"Canva", "https://www.canva.com", "paintbrush.fill", "00c4cc", O, false, false},
    {"Adobe", "https://www.adobe.com", "a.square", "fa0f00", O, false, false},
    {"Notion", "https://www.notion.so", "doc.text.fill", "c8d3e8", O, false, false},
    {"Slack", "https://slack.com", "number.square.fill", "e01e5a", O, false, false},
    {"Discord", "https://discord.com", "bubble.left.and.bubble.right.fill", "5865f2", O, false, false},
    {"Zoom", "https://zoom.us", "video.fill", "2d8cff", O, false, false},
    {"Dropbox", "https://www.dropbox.com", "shippingbox", "0061ff", O, false, false},
    {"Twilio", "https://www.twilio.com", "phone.fill", "f22f46", O, false, false},
    {"Algolia", "https://www.algolia.com", "magnifyingglass", "003dff", O, false, false},
    {"Sentry", "https://sentry.io", "ant.fill", "a55fed", O, false, false},
    {"Semrush", "https://www.semrush.com", "chart.line.uptrend.xyaxis", "ff642d", O, false, false},
};
// clang-format on
} // namespace

const QList<ModeleFournisseur>& tous()
{
    // A function-local static: it is built on the first call, with initialisation that the
    // language makes thread-safe, and then returned by reference for the rest of the program, so
    // callers may keep the reference.
    static const QList<ModeleFournisseur> entries = [] {
        QList<ModeleFournisseur> list;
        // One model entry per row, so the final size is known up front.
        list.reserve(std::size(lignes));
        for (const LigneCatalogue& ligne : lignes) {
            // The row's fields map one to one onto the model entry in declaration order; the UTF-8
            // conversion keeps any non-ASCII name intact.
            list.append(ModeleFournisseur{QString::fromUtf8(ligne.nom),
                                          QString::fromUtf8(ligne.url),
                                          QString::fromUtf8(ligne.symbole),
                                          QString::fromUtf8(ligne.couleur),
                                          ligne.categorie,
                                          ligne.estHebergeur,
                                          ligne.cpanel});
        }
        return list;
    }();
    return entries;
}

std::optional<ModeleFournisseur> modele(const QString& nom)
{
    // A plain scan: the list is short and looked up a handful of times per launch.
    const QString cle = text::lowercased(nom);
    // The key is lower-cased once and each name at every comparison: 'EXAMPLE' finds an entry
    // named 'Example', but ' Example' with a leading space does not.
    for (const ModeleFournisseur& entree : tous()) {
        if (text::equal(text::lowercased(entree.nom), cle)) {
            // The first match in table order wins.
            return entree;
        }
    }
    return std::nullopt;
}

QList<ModeleFournisseur> hebergeurs()
{
    QList<ModeleFournisseur> list;
    // A copy of each host entry, in table order; the shared list itself is left untouched.
    for (const ModeleFournisseur& entree : tous()) {
        if (entree.estHebergeur) {
            list.append(entree);
        }
    }
    return list;
}

QList<Famille> hebergeursParFamille()
{
    QList<Famille> familles;
    // Families are taken in allCases order and the whole table is scanned once per family. Each
    // entry therefore lands in its family's group in row order, whatever its position relative to
    // other families.
    for (const CategorieFournisseur categorie : categorieFournisseur::allCases) {
        Famille famille{categorie, {}};
        for (const ModeleFournisseur& entree : tous()) {
            if (entree.categorie == categorie && entree.estHebergeur) {
                famille.modeles.append(entree);
            }
        }
        // A family whose entries all have estHebergeur false produces no group at all, rather than
        // an empty one.
        if (!famille.modeles.isEmpty()) {
            familles.append(famille);
        }
    }
    return familles;
}

qint64 ordreSuivant(const QList<Fournisseur*>& fournisseurs)
{
    // With no providers, the first one gets 0.
    if (fournisseurs.isEmpty()) {
        return 0;
    }
    // The largest ordre plus one, not the count: with ordre values 0, 5 and 2 the next is 6, so
    // gaps are not filled and the new provider sorts last.
    const auto plusGrand =
        std::max_element(fournisseurs.begin(), fournisseurs.end(), [](const Fournisseur* a, const Fournisseur* b) {
            return a->ordre < b->ordre;
        });
    return (*plusGrand)->ordre + 1;
}

QString declarer(const ModeleFournisseur& modele, const QList<Fournisseur*>& parmi, store::ModelContext& context)
{
    // Only parmi is searched, and matching ignores case: an existing 'example host' is reused for
    // an entry named 'Example Host' and keeps its own spelling.
    for (Fournisseur* fournisseur : parmi) {
        if (text::equalIgnoringCase(fournisseur->nom, modele.nom)) {
            // The host flag is raised for a host entry and never lowered, so declaring a non-host
            // entry leaves an existing provider's flag as it was.
            if (modele.estHebergeur) {
                fournisseur->estHebergeurRaw = true;
            }
            // The stored spelling is returned, so callers refer to the provider by the name it
            // actually has.
            return fournisseur->nom;
        }
    }
    // The order is one past the largest within parmi only, so providers left out of parmi do not
    // count. The new object is moved into the context, which owns it from here on.
    context.insert(std::make_unique<Fournisseur>(modele.nom,
                                                 modele.url,
                                                 ordreSuivant(parmi),
                                                 modele.symbole,
                                                 modele.couleur,
                                                 modele.estHebergeur,
                                                 modele.cpanel));
    // This matches the name the new provider was created with.
    return modele.nom;
}
} // namespace CatalogueFournisseurs
