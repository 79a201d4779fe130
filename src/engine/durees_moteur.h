#pragma once
// Every timer interval of the engine, in one place. The program uses the defaults; tests and
// the benchmark hand shorter ones to Execution.

struct Durees_Moteur
{
    int Attente = 14000;          // no answer from the operator during a dialogue
    int Attente_Credit = 14000;   // no answer during a consultation (balance, *700#, AT+CBC...)
    int Ping = 1000;              // no answer to the signal request of a signal row
    int CSCS_GSM = 200;           // from "AT+CSCS" after login to the first balance reading
    int Credit_Requette = 300000; // periodic reading before the settings give minutes
    int Minute = 60000;           // one minute of the periodic reading's setting
    int Pause_SMS = 1000;         // between the three writes of an activation SMS
    int Silence_Appareil = 4000;  // a device that sent no byte at all since a command is silent
    int Sonde_Appareil = 5000;    // while silent: "AT" at this interval, until it answers
    int Reprise_Reseau = 60000;   // after "Problème de réseau": the balance asked again, until it answers
    // An unchanged balance proves a transfer was not carried out only this long after its request.
    // Operators answer "en cours de traitement" and debit later; the late debits seen in shops land
    // within one to three minutes, so five minutes leaves a margin while a customer still waits
    // at the counter for a relaunch.
    int Preuve_Solde = 300000;
    int Reessai_Ecriture = 1000;  // an outcome write the server refused for a lock is run again
};
