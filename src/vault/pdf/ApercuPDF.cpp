/*
 * Shows a PDF held in memory in a modal dialog and offers to save those same bytes. The
 * constructor keeps a copy of the bytes and builds a bar with a symbol, a title and two buttons
 * over a QPdfView. It loads the document from a QBuffer owned by the dialog. Each press of the
 * export button calls exporter, which hands the stored bytes to PDFExport again.
 */
#include "vault/pdf/ApercuPDF.h"

#include "model/AppSettings.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "vault/pdf/PDFExport.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The dialog can shrink to 680 by 760, but it opens at 720 by 860 through sizeHint.
constexpr int apercuLargeurMin = 680;
constexpr int apercuLargeur = 720;
constexpr int apercuHauteurMin = 760;
constexpr int apercuHauteur = 860;
} // namespace

ApercuPDF::ApercuPDF(const QByteArray& data, QWidget* parent)
    : QDialog(parent)
    , m_data(data)
    , m_language(AppSettings::shared().language())
    , m_buffer(new QBuffer(this))
    , m_document(new QPdfDocument(this))
    , m_vue(new QPdfView(this))
    , m_symbole(new QLabel(this))
    , m_titre(themed::plainLabel(QStringLiteral("Coffre — PDF"), Theme::text(), 1.0, QFont::Normal))
    , m_exporter(new QPushButton(pick(m_language,
                                      QStringLiteral("Exporter en PDF"),
                                      QStringLiteral("Export as PDF"),
                                      QStringLiteral("Exportar a PDF"),
                                      QStringLiteral("Als PDF exportieren")),
                                 this))
    , m_fermer(new QPushButton(pick(m_language,
                                    QStringLiteral("Fermer"),
                                    QStringLiteral("Close"),
                                    QStringLiteral("Cerrar"),
                                    QStringLiteral("Schließen")),
                               this))
{
    setObjectName(QStringLiteral("apercuPDF"));
    setModal(true);
    setWindowTitle(QStringLiteral("Coffre — PDF"));
    setMinimumSize(apercuLargeurMin, apercuHauteurMin);
    m_exporter->setObjectName(QStringLiteral("exportButton"));
    m_fermer->setObjectName(QStringLiteral("closeButton"));
    m_titre->setObjectName(QStringLiteral("titreLabel"));
    m_titre->setFont(textstyle::font(TextStyle::headline));
    m_vue->setObjectName(QStringLiteral("pdfView"));

    auto* barre = new QWidget(this);
    barre->setObjectName(QStringLiteral("apercuBarre"));
    themed::setBackground(*barre, Theme::panel());
    // One box size, derived from the headline's pixel size, sizes the title symbol. The export
    // icon is drawn at twice that size.
    const int symbole = symbols::boxFor(textstyle::pixelSize(TextStyle::headline));
    themed::setSymbol(*m_symbole, QStringLiteral("doc.richtext"), Theme::sky(), symbole);
    auto* rangee = new QHBoxLayout(barre);
    rangee->setContentsMargins(12, 12, 12, 12);
    rangee->setSpacing(10);
    rangee->addWidget(m_symbole);
    rangee->addWidget(m_titre);
    rangee->addStretch(1);
    rangee->addWidget(m_exporter);
    rangee->addWidget(m_fermer);
    themed::follow(*m_exporter, [this, symbole] {
        m_exporter->setIcon(symbols::icon(QStringLiteral("arrow.down.doc"),
                                          m_exporter->palette().color(QPalette::ButtonText),
                                          symbole * 2));
    });
    // The dialog's Escape rejects it; the close button does the same, and neither is the default action.
    m_exporter->setAutoDefault(false);
    m_fermer->setAutoDefault(false);
    connect(m_exporter, &QPushButton::clicked, this, &ApercuPDF::exporter);
    // The close button rejects, which is the same result as Escape, so the dialog ends Rejected
    // either way.
    connect(m_fermer, &QPushButton::clicked, this, &ApercuPDF::reject);

    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    pile->addWidget(barre);
    pile->addWidget(m_vue, 1);

    // The document reads the bytes from a buffer of the sheet, once.
    m_buffer->setData(m_data);
    // QPdfDocument::load reads from the device, so the buffer, a child of the dialog, must live as
    // long as the document does.
    m_buffer->open(QIODevice::ReadOnly);
    m_document->load(m_buffer);
    m_vue->setDocument(m_document);
    m_vue->setPageMode(QPdfView::PageMode::MultiPage);
    // Pages stack in one scrolling view, each scaled to the view's width.
    m_vue->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    resize(sizeHint());
}

QSize ApercuPDF::sizeHint() const
{
    return {apercuLargeur, apercuHauteur};
}

void ApercuPDF::exporter()
{
    // Saved, cancelled or failed: the sheet says nothing and stays.
    const Result<std::optional<QString>> resultat =
        PDFExport{m_data}.enregistrer(this, QStringLiteral("Coffre-Varnetholm"));
    Q_UNUSED(resultat)
}
