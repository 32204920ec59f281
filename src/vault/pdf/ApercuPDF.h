#pragma once

#include "model/Language.h"

#include <QByteArray>
#include <QDialog>

class QBuffer;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;

// The sheet in which the owner looks at the vault's PDF listing before saving it: a bar with the export and
// close buttons over the pages scaled to the width of the sheet. Looking writes nothing; each export offers
// the save dialog and writes the same bytes, whatever became of the previous one. Escape closes it.
class ApercuPDF : public QDialog
{
    Q_OBJECT

public:
    /// `data` is the listing as it was when the sheet was asked for; later changes of the vault do not reach
    /// it. Texts follow the interface language read now.
    explicit ApercuPDF(const QByteArray& data, QWidget* parent = nullptr);

    QPdfDocument* document() const
    {
        return m_document;
    }
    QPushButton* exportButton() const
    {
        return m_exporter;
    }
    QPushButton* closeButton() const
    {
        return m_fermer;
    }

    QSize sizeHint() const override;

private:
    void exporter();

    const QByteArray m_data;
    Language m_language;
    QBuffer* m_buffer;
    QPdfDocument* m_document;
    QPdfView* m_vue;
    QLabel* m_symbole;
    QLabel* m_titre;
    QPushButton* m_exporter;
    QPushButton* m_fermer;
};
