#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class QWidget;

// The building blocks of a settings section's content: a column of rows, a labelled row, a text field.
namespace rubriqueLignes
{
struct Colonne
{
    QWidget* vue;
    QVBoxLayout* lignes;
};

/// An empty column named `nom`, its rows 10 points apart.
Colonne colonne(const QString& nom);

/// A row: the label on the left, the control on the right (a text field takes the rest of the width when
/// `etire`).
void ligne(QVBoxLayout& lignes, QLabel* label, QWidget* controle, bool etire = false);

/// A text field for an address or an identifier, typed as it is: no completion, no correction.
QLineEdit* champ(const QString& nom);

/// A text area typed as it is, one line high, growing with its text up to `lignesMax` lines (then it
/// scrolls).
QPlainTextEdit* zone(const QString& nom, int lignesMax);

/// A zone() holding one value, an address or a key, that a long value wraps over: Return ends the editing
/// (the field lets the focus go) instead of starting a line, and the line breaks of a pasted or dropped
/// text are left out.
QPlainTextEdit* zoneValeur(const QString& nom, int lignesMax);
} // namespace rubriqueLignes
