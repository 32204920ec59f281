#pragma once

#include <QString>

namespace store
{
class ModelContext;
}

/// The one save the features call, through VRN_ENREGISTRER(context), which names the call site. Saves only
/// when the context has pending changes and reports the outcome: true when there was nothing to save or the
/// save succeeded, false when the store refused it. A refusal is logged at error level in the "base" channel
/// as "Enregistrement refusé (<origin>) : <error>" and the context keeps its pending changes for a later
/// save. EtatBase records the outcome (a refusal, or a success that clears an earlier refusal) from a task
/// queued on the main thread: it changes once the event loop turns, never inside this call. Main thread only.
bool enregistrer(store::ModelContext& context, const QString& fichier, qint64 ligne);

/// The call site's file as the origin shows it: the path below the source folder ("monitor/Monitor.cpp").
QString identifiantFichier(const char* path);

#define VRN_ENREGISTRER(context) enregistrer((context), identifiantFichier(__FILE__), __LINE__)
