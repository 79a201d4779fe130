#pragma once
// Dialogue_Ooredoo: the interactive activation dialogue on the engine's Ooredoo link. The link
// is borrowed only while it is idle (no transfer, no reading) and held (Port_Occupe) until the
// dialogue ends; then `rendre` hands it back so the engine restarts its queue. Replies are framed
// with the link's reader rules (a reply may come in many reads), decoded, put in the console and
// answered from the table of reponses_ooredoo.h. The PIN answer is never shown; the link's day
// log masks it. Every complete reply ends the wait; a request or answer that gets no reply within
// the no-reply time plays the failure sound.

#include "activation/reponses_ooredoo.h"
#include "modem/lecteur_at.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class Liaison;

class Dialogue_Ooredoo : public QObject
{
    Q_OBJECT
public:
    Dialogue_Ooredoo(std::function<void()> rendre, int attente_ms = 14000, QObject *parent = nullptr);
    ~Dialogue_Ooredoo() override;

    // Writes the first request; empty when it went out, else the message to show (the link is
    // then not held).
    QString Commencer(Liaison &liaison, const Identite_Ooredoo &identite, const QString &requete);
    // An answer typed in the console.
    QString Repondre(const QString &texte);
    // Ends the dialogue and hands the link back (closing the window).
    void Terminer();

    bool En_Cours() const { return m_liaison != nullptr; }
    const Identite_Ooredoo &Identite() const { return m_identite; }

Q_SIGNALS:
    // A new entry for the top of the console (a request, an answer or a reply).
    void Console(const QString &texte);
    void Numero_Activation(const QString &numero);
    void Activation_Reussie();
    void Sans_Reponse();

private:
    QString ecrire(const QString &reponse, bool secret);
    void recevoir(const QByteArray &octets);

    std::function<void()> m_rendre;
    QPointer<Liaison> m_liaison;
    QMetaObject::Connection m_connexion;
    Identite_Ooredoo m_identite;
    Lecteur_AT m_lecteur{Type_Lecteur::Djezzy_Ooredoo};
    QString m_commande; // the last command written: its echo is no reply
    QTimer m_attente;
};
