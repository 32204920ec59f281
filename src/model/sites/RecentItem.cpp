/*
 * Converts the forum discussions kept in Site::recentJSON to and from compact JSON. encode writes
 * one object per item and leaves out an absent date or url. decode reads the elements back through
 * a JsonReader and refuses the whole list when any element is bad.
 */
#include "model/sites/RecentItem.h"

#include "platform/text/json/Json.h"
#include "platform/text/json/JsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray RecentItem::encode(const QList<RecentItem>& items)
{
    QJsonArray array;
    for (const RecentItem& item : items) {
        QJsonObject object{{QStringLiteral("title"), item.title}, {QStringLiteral("comments"), item.comments}};
        if (item.date) {
            // The date goes out as a number from json::fromReferenceDate, the form that decode's
            // optionalReferenceDate reads back.
            object.insert(QStringLiteral("date"), json::fromReferenceDate(*item.date));
        }
        if (item.url) {
            object.insert(QStringLiteral("url"), *item.url);
        }
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<RecentItem>> RecentItem::decode(const QByteArray& json)
{
    const Result<QJsonArray> array = json::parseArray(json);
    if (!array) {
        return std::nullopt;
    }
    QList<RecentItem> items;
    for (const QJsonValue& element : *array) {
        JsonReader reader = JsonReader::forValue(element);
        RecentItem item;
        item.title = reader.string(u"title");
        item.date = reader.optionalReferenceDate(u"date");
        item.comments = reader.integer(u"comments");
        item.url = reader.optionalString(u"url");
        // One bad element discards everything read so far: the caller gets nothing, never a
        // partial list.
        if (!reader.ok()) {
            return std::nullopt;
        }
        items.append(item);
    }
    return items;
}
