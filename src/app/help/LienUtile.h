#pragma once

#include "model/Language.h"
#include "navigation/FamilleLiens.h"

#include <QList>
#include <QString>

/// One outside console of the useful-links page.
struct LienUtile
{
    QString titre;   // the console's name, the same in every language
    LString detail;  // what it is used for
    QString adresse; // opened in the browser; also the entry's identity and tooltip
    QString symbole; // symbol name

    bool operator==(const LienUtile&) const = default;
};

/// The links of a family, in display order.
const QList<LienUtile>& liens(FamilleLiens famille);

/// The info text of a family's page header.
LString infoLiens(FamilleLiens famille);
