#pragma once

#include <QString>

// Why a command-line writer gave no answer. Its texts are the same in every interface language.
struct CLIWriterError
{
    enum class Case {
        launchFailed, // the shell could not be started; `message` is the system's description
        failed,       // the run ended with a status other than 0, or ran out of time
        unparsable,   // the output holds no usable article; `message` is its end
    };

    Case cas = Case::failed;
    QString message;

    static CLIWriterError launchFailed(QString message);
    static CLIWriterError failed(QString message);
    static CLIWriterError unparsable(QString message);

    /// "Lancement du CLI impossible : …", "Le CLI a échoué : …" or "Sortie du CLI illisible (JSON attendu) : …".
    QString localizedDescription() const;

    bool operator==(const CLIWriterError&) const = default;
};
