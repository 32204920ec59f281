/*
 * Writes QVariant trees as XML property lists and reads them back, with QXmlStreamWriter and
 * QXmlStreamReader handling the XML. Writer walks the value recursively, maps each Qt type to a
 * plist element, and refuses text that XML cannot carry and types with no plist form. Reader
 * expects one plist element holding exactly one value and reads it recursively under a depth
 * limit. Each value is left positioned at its own end element, so the loops for arrays and
 * dictionaries continue from there. Both classes stop at the first failure and keep its message in
 * m_error, and the reader adds the line number when it reports.
 */
#include "platform/defaults/PropertyList.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <limits>

namespace propertylist
{
namespace
{
const QString plistElement = QStringLiteral("plist");

// Deeper nesting than any real file has, as in the binary and text readers: the limit keeps a crafted file
// from exhausting the stack.
constexpr int xmlPlistMaxDepth = 512;

// Characters that XML 1.0 cannot carry even escaped: a text holding one would make the whole file
// unreadable, so such a value is refused instead of written.
bool xmlCanHold(const QString& text)
{
    // Allowed are tab, line feed, carriage return and every unit from 0x20 upward, except U+FFFE,
    // U+FFFF and unpaired surrogates; a valid surrogate pair is stepped over as one character.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
            return false;
        }
        if (c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                return false;
            }
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// Non-finite values get the spelled-out forms that Reader::real() accepts. Finite ones get the
// shortest text that reads back as the same double, so 0.1 stays "0.1".
QString realText(double value)
{
    if (std::isnan(value)) {
        return QStringLiteral("nan");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("+infinity") : QStringLiteral("-infinity");
    }
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

class Writer
{
public:
    explicit Writer(QByteArray* out)
        : m_xml(out)
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(-1); // one tab per level
    }

    Result<void> document(const QVariant& root)
    {
        m_xml.writeStartDocument();
        m_xml.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
        m_xml.writeStartElement(plistElement);
        m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        // On failure the partial XML stays in the output array, but write() returns only the
        // error.
        if (!value(root)) {
            return Error{m_error};
        }
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
        return {};
    }

private:
    bool fail(const QString& message)
    {
        m_error = message;
        return false;
    }

    bool text(const QString& element, const QString& content)
    {
        if (!xmlCanHold(content)) {
            return fail(QStringLiteral("a text holds a control character that a property list cannot keep"));
        }
        // Without a carriage return the content goes out in one call, and the writer escapes &, <
        // and > itself.
        if (!content.contains(u'\r')) {
            m_xml.writeTextElement(element, content);
            return true;
        }
        m_xml.writeStartElement(element);
        // The reader turns a raw carriage return into a line feed: keep it as a character reference.
        qsizetype start = 0;
        // Each carriage return splits the text: "a\rb" is written as "a", the reference &#13;,
        // then "b".
        for (qsizetype i = 0; i < content.size(); ++i) {
            if (content.at(i) == u'\r') {
                m_xml.writeCharacters(content.mid(start, i - start));
                m_xml.writeEntityReference(QStringLiteral("#13"));
                start = i + 1;
            }
        }
        m_xml.writeCharacters(content.mid(start));
        m_xml.writeEndElement();
        return true;
    }

    bool value(const QVariant& v)
    {
        switch (v.metaType().id()) {
        case QMetaType::QString:
            return text(QStringLiteral("string"), v.toString());
        case QMetaType::Bool:
            m_xml.writeEmptyElement(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            return true;
        // Each signed integer type is widened to qint64 and each unsigned one to quint64, so
        // values above the signed range keep their magnitude.
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
            m_xml.writeTextElement(QStringLiteral("integer"), QString::number(v.toLongLong()));
            return true;
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            m_xml.writeTextElement(QStringLiteral("integer"), QString::number(v.toULongLong()));
            return true;
        case QMetaType::Float:
        case QMetaType::Double:
            m_xml.writeTextElement(QStringLiteral("real"), realText(v.toDouble()));
            return true;
        case QMetaType::QDateTime: {
            const QDateTime date = v.toDateTime();
            if (!date.isValid()) {
                return fail(QStringLiteral("an invalid date"));
            }
            // The date is converted to UTC before formatting, so the text ends in the Z offset
            // that the reader parses back.
            m_xml.writeTextElement(QStringLiteral("date"), date.toUTC().toString(Qt::ISODate));
            return true;
        }
        case QMetaType::QByteArray:
            // Base64 on a single line; the reader also accepts base64 that is broken across lines.
            m_xml.writeTextElement(QStringLiteral("data"), QString::fromLatin1(v.toByteArray().toBase64()));
            return true;
        case QMetaType::QStringList:
        // toList() turns a QStringList into a list of string variants, which then go through the
        // string case.
        case QMetaType::QVariantList: {
            m_xml.writeStartElement(QStringLiteral("array"));
            const QVariantList items = v.toList();
            for (const QVariant& item : items) {
                if (!value(item)) {
                    return false;
                }
            }
            m_xml.writeEndElement();
            return true;
        }
        case QMetaType::QVariantHash:
        // A QVariantHash is converted to a QVariantMap, so its entries come out in the map's
        // sorted key order.
        case QMetaType::QVariantMap: {
            m_xml.writeStartElement(QStringLiteral("dict"));
            const QVariantMap entries = v.toMap();
            for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
                // Keys pass through text() as well, so a key with a control character fails the
                // same way as a string value.
                if (!text(QStringLiteral("key"), it.key()) || !value(it.value())) {
                    return false;
                }
            }
            m_xml.writeEndElement();
            return true;
        }
        default:
            // A null QVariant has no type name, hence the fallback.
            return fail(QStringLiteral("a value of type %1 has no property-list form")
                            .arg(QString::fromLatin1(v.metaType().name() ? v.metaType().name() : "null")));
        }
    }

    QXmlStreamWriter m_xml;
    QString m_error;
};

class Reader
{
public:
    explicit Reader(const QByteArray& document)
        : m_xml(document)
    { }

    Result<QVariant> document()
    {
        // readNextStartElement skips the XML declaration and the DTD and stops at the first
        // element.
        if (!m_xml.readNextStartElement() || m_xml.name() != plistElement) {
            return failure(QStringLiteral("no plist element"));
        }
        if (!m_xml.readNextStartElement()) {
            return failure(QStringLiteral("the plist element holds no value"));
        }
        QVariant root;
        if (!value(0, &root)) {
            return failure(m_error);
        }
        // Once the root value's end element is current, false here means that the plist end
        // element was reached, which is the only accepted outcome.
        if (m_xml.readNextStartElement()) {
            return failure(QStringLiteral("the plist element holds more than one value"));
        }
        // Reading on to the end makes malformed XML after the value, such as an unclosed element,
        // still fail.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
        }
        if (m_xml.hasError()) {
            return failure(QString());
        }
        return root;
    }

private:
    Error failure(const QString& message)
    {
        // The XML reader's own error takes precedence over the message passed in; document()
        // relies on this when it passes an empty message.
        if (m_xml.hasError()) {
            return Error{QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(m_xml.errorString())};
        }
        return Error{QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(message)};
    }

    bool fail(const QString& message)
    {
        if (m_error.isEmpty()) {
            m_error = message;
        }
        return false;
    }

    std::optional<QString> elementText()
    {
        // ErrorOnUnexpectedElement makes a child element inside a leaf value an XML error. Callers
        // that then return false without a message of their own rely on failure() reporting that
        // error.
        const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError()) {
            return std::nullopt;
        }
        return content;
    }

    // Reads the value whose start element is current; on return its end element is current.
    bool value(int depth, QVariant* out)
    {
        // The limit bounds the recursion through arrays and dictionaries; the root is at depth 0.
        if (depth > xmlPlistMaxDepth) {
            return fail(QStringLiteral("nested too deeply"));
        }
        const QString element = m_xml.name().toString();
        if (element == QLatin1String("string")) {
            const auto content = elementText();
            *out = content.value_or(QString());
            // An empty element gives an empty string; only an XML error fails, and that error is
            // the one reported.
            return content.has_value() || fail(QStringLiteral("bad string"));
        }
        if (element == QLatin1String("true") || element == QLatin1String("false")) {
            const auto content = elementText();
            // Whitespace inside true or false is tolerated; any other text is not.
            if (!content || !content->trimmed().isEmpty()) {
                return fail(QStringLiteral("a Boolean holds text"));
            }
            *out = element == QLatin1String("true");
            return true;
        }
        if (element == QLatin1String("integer")) {
            const auto content = elementText();
            return content && integer(content->trimmed(), out);
        }
        if (element == QLatin1String("real")) {
            const auto content = elementText();
            return content && real(content->trimmed(), out);
        }
        if (element == QLatin1String("date")) {
            const auto content = elementText();
            // An element that cannot be read gives an invalid QDateTime, which fails below the
            // same way as unparsable text.
            QDateTime date = content ? QDateTime::fromString(content->trimmed(), Qt::ISODate) : QDateTime();
            if (!date.isValid()) {
                return fail(QStringLiteral("bad date"));
            }
            *out = date.toUTC();
            return true;
        }
        if (element == QLatin1String("data")) {
            const auto content = elementText();
            if (!content) {
                return false;
            }
            // Whitespace is stripped before decoding because files wrap base64 across indented
            // lines; AbortOnBase64DecodingErrors then refuses any other stray character.
            QByteArray base64 = content->toLatin1();
            base64.replace(' ', QByteArray()).replace('\t', QByteArray());
            base64.replace('\n', QByteArray()).replace('\r', QByteArray());
            const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) {
                return fail(QStringLiteral("bad data"));
            }
            *out = decoded.decoded;
            return true;
        }
        if (element == QLatin1String("array")) {
            QVariantList items;
            // Each call moves to the next child start element, or returns false at the array's end
            // element, which is what value() must leave current.
            while (m_xml.readNextStartElement()) {
                QVariant item;
                if (!value(depth + 1, &item)) {
                    return false;
                }
                items.append(item);
            }
            *out = items;
            return !m_xml.hasError();
        }
        if (element == QLatin1String("dict")) {
            QVariantMap entries;
            while (m_xml.readNextStartElement()) {
                // Children must alternate key then value; a value with no key before it fails
                // here.
                if (m_xml.name() != QLatin1String("key")) {
                    return fail(QStringLiteral("a dictionary entry without its key"));
                }
                const auto key = elementText();
                if (!key) {
                    return false;
                }
                if (!m_xml.readNextStartElement()) {
                    return fail(QStringLiteral("a key without a value"));
                }
                QVariant item;
                if (!value(depth + 1, &item)) {
                    return false;
                }
                // A repeated key replaces the earlier entry, so the later value wins.
                entries.insert(*key, item);
            }
            *out = entries;
            return !m_xml.hasError();
        }
        return fail(QStringLiteral("unknown element %1").arg(element));
    }

    bool integer(const QString& content, QVariant* out)
    {
        bool ok = false;
        // Signed parsing comes first, so only a non-negative number beyond qint64 becomes quint64:
        // 18446744073709551615 does, while -1 stays qint64. The minus check keeps negative numbers
        // out of the unsigned parse, so one below the qint64 range fails.
        const qlonglong signedValue = content.toLongLong(&ok);
        if (ok) {
            *out = signedValue;
            return true;
        }
        const qulonglong unsignedValue = content.startsWith(u'-') ? 0 : content.toULongLong(&ok);
        if (ok) {
            *out = unsignedValue;
            return true;
        }
        return fail(QStringLiteral("bad integer"));
    }

    bool real(const QString& content, QVariant* out)
    {
        const QString lower = content.toLower();
        if (lower == QLatin1String("nan")) {
            *out = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        if (lower == QLatin1String("+infinity") || lower == QLatin1String("infinity") || lower == QLatin1String("inf")
            || lower == QLatin1String("+inf")) {
            *out = std::numeric_limits<double>::infinity();
            return true;
        }
        if (lower == QLatin1String("-infinity") || lower == QLatin1String("-inf")) {
            *out = -std::numeric_limits<double>::infinity();
            return true;
        }
        bool ok = false;
        const double value = content.toDouble(&ok);
        if (!ok) {
            return fail(QStringLiteral("bad real"));
        }
        *out = value;
        return true;
    }

    QXmlStreamReader m_xml;
    QString m_error;
};
} // namespace

// The writer fills `out` as it goes, so the array is returned only when the whole tree was
// written.
Result<QByteArray> write(const QVariant& root)
{
    QByteArray out;
    Writer writer(&out);
    const Result<void> written = writer.document(root);
    if (!written) {
        return written.error();
    }
    return out;
}

Result<QVariant> read(const QByteArray& document)
{
    Reader reader(document);
    return reader.document();
}
} // namespace propertylist
