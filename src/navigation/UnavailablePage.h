#pragma once

#include "model/Language.h"

#include <QWidget>

/// "This feature is not available yet." in `language`.
QString indisponibleTexte(Language language);

// The page shown where a subsystem that is not part of this build would show its screen: the page's name
// and a line saying that it is not available yet.
class UnavailablePage : public QWidget
{
    Q_OBJECT

public:
    explicit UnavailablePage(const QString& title, QWidget* parent = nullptr);
    /// With a line under the title naming what the page was opened on (a domain, a provider); none when empty.
    UnavailablePage(const QString& title, const QString& detail, QWidget* parent = nullptr);
};
