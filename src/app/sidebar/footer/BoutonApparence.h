#pragma once

#include "app/sidebar/footer/PiedButton.h"

class AppSettings;

// The day/night switch of the sidebar's footer: it shows the appearance a click gives and writes the
// setting, which every window follows; it redraws whenever the setting changes, wherever it was changed.
class BoutonApparence : public PiedButton
{
    Q_OBJECT

public:
    explicit BoutonApparence(AppSettings& settings, QWidget* parent = nullptr);

private:
    void refresh();

    AppSettings& m_settings;
};
