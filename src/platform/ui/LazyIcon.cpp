/*
 * Gives a QIcon whose engine keeps only the path until a paint, pixmap or size query needs the
 * image. The first such query builds a QIcon from the file, and that query and all later ones are
 * forwarded to it. A clone copies the path and any icon already built.
 */
#include "platform/ui/LazyIcon.h"

#include <QIconEngine>
#include <QPainter>

#include <optional>

namespace lazyIcon
{
namespace
{
class LazyEngine : public QIconEngine
{
public:
    explicit LazyEngine(QString path)
        : m_path(std::move(path))
    { }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return real().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return real().availableSizes(mode, state);
    }
    bool isNull() override
    {
        return m_path.isEmpty(); // what QIcon's own file icon answers before it reads the file
    }
    QString key() const override
    {
        return QStringLiteral("lazyIcon");
    }
    QIconEngine* clone() const override
    {
        return new LazyEngine(*this);
    }

private:
    LazyEngine(const LazyEngine&) = default;

    // Built on first need and kept even when the file gives a null icon, so a failed read is not
    // retried.
    const QIcon& real()
    {
        if (!m_real) {
            m_real = QIcon(m_path);
        }
        return *m_real;
    }

    QString m_path;
    std::optional<QIcon> m_real;
};
} // namespace

QIcon fromFile(const QString& path)
{
    return QIcon(new LazyEngine(path));
}
} // namespace lazyIcon
