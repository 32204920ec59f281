#pragma once

#include <QString>
#include <QStringList>

// The vision model's verdict on one picture.
struct VerdictImage
{
    qint64 note = 0;     // relevance, meant to be 0 to 10; 0 when the answer gives no integer
    QString vu;          // one sentence on what the judge sees; empty when missing
    QStringList defauts; // the problems named; empty when missing or not a list of strings

    bool operator==(const VerdictImage&) const = default;
};
