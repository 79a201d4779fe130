/*
 * Drives an interactive USSD exchange over a borrowed modem link. Commencer takes the link and
 * writes the first request; recevoir frames each reply, decodes it and lets Traitement_Ooredoo
 * choose the automatic answer; Terminer releases the link and calls the hand-back callback. Each
 * write restarts the no-reply timer and each complete reply stops it.
 */
#include "activation/dialogue_ooredoo.h"

#include "activation/textes_activation.h"
#include "modem/garde_commande.h"
#include "modem/liaison.h"
#include "modem/texte_sms.h"
#include "modem/ussd.h"

// The timer fires once per write; its timeout only emits Sans_Reponse and leaves the dialogue
// open.
Dialogue_Ooredoo::Dialogue_Ooredoo(std::function<void()> rendre, int attente_ms, QObject *parent)
    : QObject(parent), m_rendre(std::move(rendre))
{
    m_attente.setSingleShot(true);
    m_attente.setInterval(attente_ms);
    connect(&m_attente, &QTimer::timeout, this, &Dialogue_Ooredoo::Sans_Reponse);
}

// Releases a link still held, so destroying the dialogue does not leave the port marked busy.
Dialogue_Ooredoo::~Dialogue_Ooredoo()
{
    Terminer();
}

QString Dialogue_Ooredoo::Commencer(Liaison &l, const Identite_Ooredoo &identite, const QString &requete)
{
    if (m_liaison)
        return QStringLiteral("Une activation Ooredoo est déjà en cours!");
    if (l.Port().ComNumber() == 0)
        return QStringLiteral("L'appareil de \"Ooredoo\" n'est pas branché!");
    // The link must be idle and not already held by another borrower.
    if (l.Port_Occupe || l.Etat_Port != Etat_Port::Libre)
        return QStringLiteral("La ligne de Ooredoo est occupée par une opération; réessayez quand elle sera terminée.");
    m_identite = identite;
    m_liaison = &l;
    l.Port_Occupe = true;
    // Drops bytes left from an earlier dialogue so they cannot frame the first reply.
    m_lecteur.Vider();
    m_connexion = connect(&l.Port(), &Port_Serie::Octets_Recus, this, &Dialogue_Ooredoo::recevoir);
    const QString erreur = ecrire(requete, false);
    // On a failed first write the link is released at once, so the caller need not call Terminer.
    if (!erreur.isEmpty())
        Terminer();
    return erreur;
}

QString Dialogue_Ooredoo::Repondre(const QString &texte)
{
    if (!m_liaison)
        return QStringLiteral("Le dialogue avec Ooredoo est terminé!");
    return ecrire(texte, false);
}

QString Dialogue_Ooredoo::ecrire(const QString &reponse, bool secret)
{
    // A text the command check refuses is never sent, and the timer is not started.
    const QString refus = Refus_Texte_Commande(reponse);
    if (!refus.isEmpty())
        return refus;
    Liaison &l = *m_liaison;
    const QString commande = QStringLiteral("AT+CUSD=1,\"") + Coder_Requete(reponse, l.Mode_Codage)
        + QStringLiteral("\",15");
    try {
        l.Ecrire_Commande(commande);
    } catch (const Erreur_Liaison &e) {
        return e.Message();
    }
    // Recorded only after a successful write, so the reader filters the echo of the command
    // actually sent.
    m_commande = commande;
    l.Tracer_Ecriture(commande);
    // The PIN appears as as many stars as it has characters.
    Q_EMIT Console((secret ? QString(reponse.size(), QLatin1Char('*')) : reponse) + QLatin1Char('\n'));
    m_attente.start();
    return QString();
}

void Dialogue_Ooredoo::recevoir(const QByteArray &octets)
{
    if (!m_liaison)
        return;
    const Lecteur_AT::Resultat r = m_lecteur.Lire(octets, m_commande);
    if (!r.complete)
        return;
    // Any complete reply ends the wait: the operator (or the device) answered.
    m_attente.stop();
    const QString decode = Decoder_Reponse(r.reponse, m_liaison->Mode_Codage);
    Q_EMIT Console(decode.trimmed());
    const Decision_Ooredoo d = Traitement_Ooredoo(decode, m_identite);
    switch (d.action) {
    case Decision_Ooredoo::Rien: {
        const QString erreur = Rapport_Erreur_SMS(decode);
        Q_EMIT Console(erreur.isEmpty()
                           ? QStringLiteral("(Réponse reçue, sans réponse automatique: répondez si besoin.)")
                           : QStringLiteral("(Le téléphone de Ooredoo a refusé la commande: \"%1\".)").arg(erreur));
        break;
    }
    case Decision_Ooredoo::Numero:
        m_identite.numero_activation = d.numero;
        Q_EMIT Numero_Activation(d.numero);
        // A Numero decision carries an answer too, so it falls through to the write.
        [[fallthrough]];
    case Decision_Ooredoo::Repondre: {
        const QString erreur = ecrire(d.reponse, d.secret);
        if (!erreur.isEmpty())
            Q_EMIT Console(erreur);
        break;
    }
    // Success sends nothing and the link stays held until Terminer is called.
    case Decision_Ooredoo::Succes:
        Q_EMIT Activation_Reussie();
        break;
    }
}

void Dialogue_Ooredoo::Terminer()
{
    m_attente.stop();
    if (m_connexion)
        disconnect(m_connexion);
    m_connexion = {};
    if (!m_liaison)
        return;
    // The pointer is cleared before the callback, so En_Cours is already false when the link is
    // handed back, and a second Terminer does nothing.
    Liaison *l = m_liaison;
    m_liaison = nullptr;
    l->Port_Occupe = false;
    if (m_rendre)
        m_rendre();
}
