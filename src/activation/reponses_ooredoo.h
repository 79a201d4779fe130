#pragma once
// The automatic answers of the Ooredoo activation dialogue: what each decoded reply of the
// network calls for, first matching row wins, and the activation number a reply gives.

#include <QString>

struct Identite_Ooredoo
{
    QString nom, prenom, n_piece; // blanks removed
    QString code_type;            // "1", "2" or "3"
    QString numero_activation;    // given by the network, empty until then
    QString pin;                  // the reseller's Ooredoo PIN
};

struct Decision_Ooredoo
{
    enum Action {
        Rien,        // shown in the console, not answered
        Repondre,    // send reponse
        Numero,      // the network gave the activation number: send reponse, keep numero
        Succes,      // activation confirmed: no answer, show the contract window
    };
    Action action = Rien;
    QString reponse;
    QString numero;
    bool secret = false; // reponse is the PIN: never shown or logged
};

Decision_Ooredoo Traitement_Ooredoo(const QString &decode, const Identite_Ooredoo &identite);

// The first complete 05xxxxxxxx of a reply (its digit groups may be separated by blanks); empty
// when the reply holds none.
QString Numero_Activation_Ooredoo(const QString &reponse);
