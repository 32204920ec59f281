/*
 * Drives a Qt file dialog from a test. The driver watches every object in the application for the
 * first file dialog that shows, then runs the test's callback from a queued call, so that it
 * executes inside the dialog's own modal loop. The constructor installs the application-wide
 * filter and the destructor removes it, so the dialog must show while the driver lives. The static
 * helpers find widgets by the object names of Qt's non-native dialog and stop the test with qFatal
 * when those widgets are absent.
 */
#include "fakes/FileDialogDriver.h"

#include "fakes/EventLoop.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTest>

FileDialogDriver::FileDialogDriver(std::function<void(QFileDialog&)> drive)
    : m_drive(std::move(drive))
{
    qApp->installEventFilter(this);
}

FileDialogDriver::~FileDialogDriver()
{
    qApp->removeEventFilter(this);
}

bool FileDialogDriver::eventFilter(QObject* watched, QEvent* event)
{
    auto* dialog = qobject_cast<QFileDialog*>(watched);
    if (m_waiting && dialog && event->type() == QEvent::Show) {
        // This is cleared at once, so a second dialog, or a second Show of the same dialog, is not
        // driven again.
        m_waiting = false;
        // Once the dialog runs its own loop, as a person's input would come.
        QMetaObject::invokeMethod(
            this,
            [this, cible = QPointer<QFileDialog>(dialog)] {
                // The guarded pointer is empty if the dialog was destroyed before the queued call
                // ran; the callback is then skipped and driven() stays false.
                if (cible) {
                    m_driven = true;
                    m_drive(*cible);
                }
            },
            Qt::QueuedConnection);
    }
    // Events pass on untouched; the filter only observes.
    return QObject::eventFilter(watched, event);
}

QLineEdit& FileDialogDriver::nameField(QFileDialog& dialog)
{
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field) {
        qFatal("file dialog driver: the dialog has no name field (a native dialog?)");
    }
    return *field;
}

void FileDialogDriver::answer(QFileDialog& dialog, const QString& text)
{
    QLineEdit& field = nameField(dialog);
    field.setText(text); // at once: typing key by key would open the completer's popup
    QTest::keyClick(&field, Qt::Key_Return);
}

QStringList FileDialogDriver::listedOnce(QFileDialog& dialog, const QString& expected)
{
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    auto* model = list ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
    if (!model) {
        qFatal("file dialog driver: the dialog has no listing (a native dialog?)");
    }
    // The listing comes in on a thread of the model's own.
    QStringList names;
    // The rows are read again on each turn because the model fills them asynchronously. If
    // `expected` never appears, the last listing is returned after the default timeout.
    processEventsUntil([&] {
        names.clear();
        const QModelIndex folder = list->rootIndex();
        for (int row = 0; row < model->rowCount(folder); ++row) {
            names.append(model->index(row, 0, folder).data().toString());
        }
        return names.contains(expected);
    });
    return names;
}
