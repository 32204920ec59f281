#include "platform/text/Characters.h"

#include <memory>
#include <unicode/ubrk.h>

namespace characters
{
namespace
{
struct BreakIteratorCloser
{
    void operator()(UBreakIterator* iterator) const
    {
        ubrk_close(iterator);
    }
};

// Opening an ICU break iterator loads its rules; one per thread is kept and given each text in turn.
UBreakIterator* iteratorFor(QStringView text)
{
    thread_local std::unique_ptr<UBreakIterator, BreakIteratorCloser> iterator;
    UErrorCode status = U_ZERO_ERROR;
    if (!iterator) {
        iterator.reset(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
        if (U_FAILURE(status)) {
            iterator.reset();
            return nullptr;
        }
    }
    ubrk_setText(iterator.get(),
                 reinterpret_cast<const UChar*>(text.utf16()),
                 static_cast<int32_t>(text.size()),
                 &status);
    return U_SUCCESS(status) ? iterator.get() : nullptr;
}

// Below U+0300 no character joins its neighbours, except CR followed by LF: such texts need no iterator.
bool isSimple(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x300) {
            return false;
        }
    }
    return true;
}
} // namespace

QList<qsizetype> boundaries(QStringView text)
{
    QList<qsizetype> result;
    if (text.isEmpty()) {
        return result;
    }
    if (isSimple(text)) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool crlf = text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n');
            if (crlf) {
                ++i;
            }
            result.append(i + 1);
        }
        return result;
    }
    UBreakIterator* iterator = iteratorFor(text);
    if (!iterator) {
        // Without ICU data every UTF-16 unit would be a guess; count code points instead.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                ++i;
            }
            result.append(i + 1);
        }
        return result;
    }
    ubrk_first(iterator);
    for (int32_t position = ubrk_next(iterator); position != UBRK_DONE; position = ubrk_next(iterator)) {
        result.append(position);
    }
    return result;
}

qsizetype count(const QString& text)
{
    return boundaries(text).size();
}

QString prefix(const QString& text, qsizetype n)
{
    if (n <= 0) {
        return {};
    }
    const QList<qsizetype> ends = boundaries(text);
    if (n >= ends.size()) {
        return text;
    }
    return text.left(ends.at(n - 1));
}

QString suffix(const QString& text, qsizetype n)
{
    if (n <= 0) {
        return {};
    }
    const QList<qsizetype> ends = boundaries(text);
    if (n >= ends.size()) {
        return text;
    }
    return text.mid(ends.at(ends.size() - n - 1));
}
} // namespace characters
