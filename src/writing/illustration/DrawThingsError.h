#pragma once

#include "model/Language.h"

#include <QString>

// Why the local Draw Things server gave no picture.
struct DrawThingsError
{
    enum class Case {
        unreachable, // no answer, or a status other than 200; `detail` says which
        badURL,      // the address setting gives no usable address
        badImage,    // the answer holds no decodable picture
    };

    Case cas = Case::unreachable;
    QString detail;

    static DrawThingsError unreachable(QString detail);
    static DrawThingsError badURL();
    static DrawThingsError badImage();

    /// "DrawThings injoignable : " + detail + ". " + the hint in `language`; the two others the same in every
    /// language.
    QString localizedDescription(Language language) const;
    /// In the interface language.
    QString localizedDescription() const;

    bool operator==(const DrawThingsError&) const = default;
};
