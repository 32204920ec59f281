#pragma once

#include "console/contacts/ContactsContent.h"
#include "platform/ui/theme/Appearance.h"

#include <QAbstractListModel>
#include <QListView>

#include <functional>

class QPainter;

/// The rows of a ContactRowList: the directory's entries and which of them are listed, in what order.
class ContactRowListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    /// The first line, for accessibility tools.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setRows(QList<Personne> gens, QList<qsizetype> visibles, QSet<QString> enVol, Language language);
    /// The entry of the row; null out of range.
    const Personne* personneAt(int row) const;
    /// What the row shows; an empty row out of range.
    ContactRow rowAt(int row) const;

private:
    QList<Personne> m_gens;
    QList<qsizetype> m_visibles;
    QSet<QString> m_enVol;
    Language m_language = Language::fr;
};

// The contacts list, each row drawn in one pass by its delegate (a directory holds people by the thousand):
// role symbol, name over address, newsletter check box, badges, site, registration and copy button. A click
// on an enabled check box asks to flip the subscription, on the copy button to copy the address; a clicked
// row becomes the picked one, whose address the keyboard's copy takes.
class ContactRowList : public QListView
{
    Q_OBJECT

public:
    static constexpr int spacing = 12;
    static constexpr int verticalPadding = 2;
    static constexpr int inset = 12;
    static constexpr int siteMinimumWidth = 130;
    static constexpr int inscritMinimumWidth = 74;
    static constexpr int copyBox = 18;
    static constexpr int checkBox = 16;

    /// Where the parts of a row fall in `rect`.
    struct Parts
    {
        QRectF symbole;
        QRectF nom;
        QRectF courriel;
        QRectF caseACocher;
        QRectF service; // empty without the badge
        QRectF statut;
        QRectF site;
        QRectF inscrit;
        QRectF copie;
    };
    static Parts partsOf(const ContactRow& row, const QRect& rect);
    static void paint(QPainter& painter, const QRect& rect, const ContactRow& row, const QWidget* widget);
    static int rowHeight();

    explicit ContactRowList(QWidget* parent = nullptr);

    ContactRowListModel& rows() const
    {
        return *m_model;
    }
    /// The parts of `row` as the view lays them out now (viewport coordinates).
    Parts partsAt(int row) const;

    std::function<void(const Personne& personne, bool abonne)> onBasculer;
    std::function<void(const QString& courriel)> onCopier;

    /// Acts as a click at `pos` (viewport coordinates) would.
    void clickAt(const QPoint& pos);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// Copy (Ctrl+C) puts the picked row's address on the pasteboard, as selecting it would.
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    ContactRowListModel* m_model;
};
