#pragma once
// The window's copy of the journal follows the engine's changes: rows written, fields changed,
// rows read again from the database. The copy shows; it decides nothing.

class Execution;
class Transfert;

// Until the engine or the copy goes.
void Relier_Copie_Journal(Execution &moteur, Transfert &copie);
// The copy no longer follows that engine.
void Delier_Copie_Journal(Execution &moteur, Transfert &copie);
