#pragma once

#include <QDialog>

// The sheet shown where a subsystem that is not part of this build would show its own: the sheet's name,
// a line saying that it is not available yet, and a button that closes it.
class FeuilleIndisponible : public QDialog
{
    Q_OBJECT

public:
    explicit FeuilleIndisponible(const QString& title, QWidget* parent = nullptr);
};
