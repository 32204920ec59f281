#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtConcurrent>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <type_traits>
#include <utility>

// What the IMAP session's files share to read answers: where an answer is parsed, and the line ends of IMAP
// text.
namespace analyseIMAP
{
/// Answers up to this size are parsed where they arrive; larger ones on a worker thread.
constexpr qsizetype surPlace = 64 * 1024;

/// `analyse` of an answer: on the GUI thread for a small one, on a worker for a larger one, so that no
/// answer holds the window for a time that grows with its size. `analyse` must be safe on any thread.
template <typename Analyse>
QCoro::Task<std::invoke_result_t<Analyse, const QByteArray&>> analyser(QByteArray octets, Analyse analyse)
{
    if (octets.size() <= surPlace) {
        co_return analyse(octets);
    }
    co_return co_await QtConcurrent::run([analyse](const QByteArray& reponse) { return analyse(reponse); },
                                         std::move(octets));
}

/// LF, CR, CR LF, vertical tab, form feed, NEL and the line and paragraph separators.
inline const QRegularExpression& finsDeLigne()
{
    static const QRegularExpression regle(QStringLiteral("\r\n|[\n\r\v\f\u0085\u2028\u2029]"));
    return regle;
}

/// A set of UIDs as a command names it: "7,5,3".
inline QString ensemble(const QList<qint64>& uids)
{
    QStringList nombres;
    nombres.reserve(uids.size());
    for (const qint64 uid : uids) {
        nombres.append(QString::number(uid));
    }
    return nombres.join(u',');
}
} // namespace analyseIMAP
