/*
 * Three constructors that keep their case and message, and one fixed French wording per case, with
 * the message after the colon.
 */
#include "writing/CLIWriterError.h"

CLIWriterError CLIWriterError::launchFailed(QString message)
{
    return CLIWriterError{Case::launchFailed, std::move(message)};
}

CLIWriterError CLIWriterError::failed(QString message)
{
    return CLIWriterError{Case::failed, std::move(message)};
}

CLIWriterError CLIWriterError::unparsable(QString message)
{
    return CLIWriterError{Case::unparsable, std::move(message)};
}

QString CLIWriterError::localizedDescription() const
{
    switch (cas) {
    case Case::launchFailed:
        return QStringLiteral("Lancement du CLI impossible : ") + message;
    case Case::failed:
        return QStringLiteral("Le CLI a échoué : ") + message;
    case Case::unparsable:
        // The unparsable case breaks out to the final return, which also covers any value the
        // switch does not list.
        break;
    }
    return QStringLiteral("Sortie du CLI illisible (JSON attendu) : ") + message;
}
