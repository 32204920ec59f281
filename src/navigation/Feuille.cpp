/*
 * Gives the title of an add sheet that has no dialog yet by visiting the sheet's arguments with
 * one lambda per alternative of Feuille::Arguments. Each lambda picks among French, English,
 * Spanish and German texts for the given language. std::visit needs a callable for every
 * alternative, and here each lambda takes exactly one of them. A sheet added to the variant
 * without a lambda here therefore fails to compile. All lambdas must also return the same type,
 * QString.
 */
#include "navigation/Feuille.h"

#include "platform/Overloaded.h"

QString titreFeuille(const Feuille& feuille, Language language)
{
    return std::visit(Overloaded{
                          [language](const Feuille::FeuilleCatalogueFournisseurs&) {
                              return pick(language,
                                          QStringLiteral("Ajouter un fournisseur…"),
                                          QStringLiteral("Add a provider…"),
                                          QStringLiteral("Añadir un proveedor…"),
                                          QStringLiteral("Anbieter hinzufügen…"));
                          },
                          [language](const Feuille::CredentialEditView& editeur) {
                              // Only `kind` is read; a non-null `credential` still gets the "Add"
                              // wording, so editing an existing mockup is titled "Add a mockup".
                              // Mockups and e-mail addresses get their own wording.
                              if (editeur.kind == CredentialKind::maquette) {
                                  return pick(language,
                                              QStringLiteral("Ajouter une maquette"),
                                              QStringLiteral("Add a mockup"),
                                              QStringLiteral("Añadir una maqueta"),
                                              QStringLiteral("Entwurf hinzufügen"));
                              }
                              if (editeur.kind == CredentialKind::email) {
                                  return pick(language,
                                              QStringLiteral("Ajouter une adresse e-mail…"),
                                              QStringLiteral("Add an e-mail address…"),
                                              QStringLiteral("Añadir una dirección de correo…"),
                                              QStringLiteral("E-Mail-Adresse hinzufügen…"));
                              }
                              // Every other credential kind uses its plain label in the given
                              // language, with no "Add" wording.
                              return credentialKind::label(editeur.kind).in(language);
                          },
                          [language](const Feuille::FeuilleAjoutDomaine&) {
                              // The preselected provider in hebergeurParDefaut does not change the
                              // title.
                              return pick(language,
                                          QStringLiteral("Ajouter un domaine"),
                                          QStringLiteral("Add a domain"),
                                          QStringLiteral("Añadir un dominio"),
                                          QStringLiteral("Domain hinzufügen"));
                          },
                          [language](const Feuille::FeuilleAjoutSiteDev&) {
                              return pick(language,
                                          QStringLiteral("Ajouter un site"),
                                          QStringLiteral("Add a site"),
                                          QStringLiteral("Añadir un sitio"),
                                          QStringLiteral("Website hinzufügen"));
                          },
                          [language](const Feuille::ComposeView&) {
                              // The target site is not read, so every site's composer has the same
                              // title.
                              return pick(language,
                                          QStringLiteral("Rédiger un article"),
                                          QStringLiteral("Write an article"),
                                          QStringLiteral("Redactar un artículo"),
                                          QStringLiteral("Artikel verfassen"));
                          },
                      },
                      feuille.arguments());
}
