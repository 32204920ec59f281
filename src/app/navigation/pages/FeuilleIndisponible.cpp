/*
 * Builds a dialog that shows an UnavailablePage for the given title above a single Close button,
 * labelled in the interface language read at construction.
 */
#include "app/navigation/pages/FeuilleIndisponible.h"

#include "model/AppSettings.h"
#include "navigation/UnavailablePage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

FeuilleIndisponible::FeuilleIndisponible(const QString& title, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("feuilleIndisponible"));
    setWindowTitle(title);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setText(pick(AppSettings::shared().language(),
                        QStringLiteral("Fermer"),
                        QStringLiteral("Close"),
                        QStringLiteral("Cerrar"),
                        QStringLiteral("Schließen")));
    // Close has the reject role, so it ends the dialog with a Rejected result, the same way Escape
    // does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new UnavailablePage(title));
    layout->addWidget(buttons);
    resize(420, 200);
}
