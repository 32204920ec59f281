#pragma once

#include <QString>

// Qt's own texts (the standard buttons of boxes and button rows, the file dialogs) in the interface's
// language, from the system's catalogues of Qt's translations. Main thread only.
namespace qttranslations
{
/// Puts Qt's texts in `languageCode` ("fr", "es", "de"); "en", or a language whose catalogue is not
/// installed, gives Qt's English. Open widgets are told through Qt's language-change event, so a standard
/// button already shown follows too. Returns whether a catalogue is in use.
bool use(const QString& languageCode);

/// The language whose catalogue is in use; empty for Qt's English.
QString inUse();
} // namespace qttranslations
