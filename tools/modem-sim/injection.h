#pragma once
// Unsolicited lines a test or a demonstration asks a device to send at a chosen point of a
// dialogue, as real devices do at any moment ("+CSQ: 14,99", "RING", "+CMTI: ..."):
//   djezzy.injecter=menu:+CSQ: 14,99
// Moments: "maintenant" (at once), "menu" (after the echo of a request, before its OK and the
// network's menu), "final" (the same for a menu answer, before the final text), "solde" (the
// same for a balance request, before its report). Each line is sent once.

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

enum class Moment_Injection {
    Maintenant,
    Menu,
    Final,
    Solde,
};

class Injections
{
public:
    // "moment:ligne"; false with a reason when the moment is unknown or the line empty.
    bool Ajouter(const QString &valeur, Moment_Injection *moment, QByteArray *ligne, QString *erreur);
    // The lines waiting for that moment, removed.
    QList<QByteArray> Prendre(Moment_Injection moment);

private:
    QList<std::pair<Moment_Injection, QByteArray>> m_lignes;
};

// The moment a USSD report stands for: the code that opened the dialogue ("*766#", "*760*...")
// and the report's status (1 when the network waits for an answer).
Moment_Injection Moment_Du_Rapport(const QString &code_dialogue, int statut);
