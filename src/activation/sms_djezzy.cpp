/*
 * Sends a Djezzy activation SMS in three timed writes: the text-mode command, then AT+CMGS with
 * the destination after a pause, then the body ended by Ctrl-Z after another pause. When the
 * activation port is the same device as the transfer link, that link is borrowed (marked busy, its
 * reading turned off) and finir gives it back; otherwise the activation port is used directly and
 * closed after success. A "+CMGS:" report confirms the send, while an SMS error report or the end
 * of the wait ends it with Echec.
 */
#include "activation/sms_djezzy.h"

#include "modem/lecteur_at.h"
#include "modem/liaison.h"
#include "modem/port_serie.h"
#include "modem/texte_sms.h"
#include "modem/windows_1252.h"

#include <QFileInfo>

namespace {

// Resolves links in the device path so two names for one device compare equal; a path that cannot
// be resolved is compared as given.
QString Appareil(const Port_Serie &p)
{
    const QFileInfo f(p.Peripherique());
    const QString reel = f.canonicalFilePath();
    return reel.isEmpty() ? p.Peripherique() : reel;
}

} // namespace

Activation_Djezzy::Activation_Djezzy(Port_Serie &port, Liaison *transferts, std::function<void()> rendre,
                                     int pause_ms, int attente_ms, QObject *parent)
    : QObject(parent), m_port(port), m_transferts(transferts), m_rendre(std::move(rendre))
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(pause_ms);
    connect(&m_pause, &QTimer::timeout, this, &Activation_Djezzy::suite);
    m_attente.setSingleShot(true);
    m_attente.setInterval(attente_ms);
    // One wait covers all three steps, since only Envoyer starts it.
    connect(&m_attente, &QTimer::timeout, this, [this] {
        finir();
        Q_EMIT Echec(QStringLiteral("Le téléphone d'activation Djezzy n'a pas confirmé l'envoi: le message n'est "
                                    "peut-être pas parti!"));
    });
}

Activation_Djezzy::~Activation_Djezzy()
{
    finir();
}

bool Activation_Djezzy::Partage_Le_Telephone() const
{
    // Without a transfer link or an activation port there is nothing to share.
    if (!m_transferts || m_port.ComNumber() == 0)
        return false;
    const Port_Serie &t = m_transferts->Port();
    return t.ComNumber() == m_port.ComNumber() || (!t.Peripherique().isEmpty() && Appareil(t) == Appareil(m_port));
}

QString Activation_Djezzy::Envoyer(const QString &texte, const QString &destination)
{
    // m_etape 0 means idle; 1 to 3 name the write last made.
    if (m_etape != 0)
        return QStringLiteral("Une activation Djezzy est en cours d'envoi: attendez sa confirmation!");
    if (m_port.ComNumber() == 0)
        return QStringLiteral("Aucun port n'est choisi pour l'activation Djezzy (\"COM Activation\" des paramètres)!");
    m_utilise = &m_port;
    if (Partage_Le_Telephone()) {
        Liaison &l = *m_transferts;
        if (l.Occupee())
            return QStringLiteral("Le téléphone de Djezzy est occupé par une opération; réessayez quand elle sera "
                                  "terminée.");
        l.Port_Occupe = true;
        l.Definir_Lecture_Active(false);
        m_emprunt = true;
        m_utilise = &l.Port();
    }
    m_connexion = connect(m_utilise, &Port_Serie::Octets_Recus, this, &Activation_Djezzy::recevoir);
    m_texte = texte;
    m_destination = destination;
    // A new send starts with an empty buffer, so replies left from earlier cannot confirm it.
    m_tampon.clear();
    m_etape = 1;
    try {
        m_utilise->Ecrire(Vers_Windows_1252(Commande_Mode_SMS()) + "\r\n");
    } catch (const Erreur_Liaison &e) {
        finir();
        return e.Message();
    }
    m_pause.start();
    m_attente.start();
    return QString();
}

void Activation_Djezzy::suite()
{
    try {
        if (m_etape == 1) {
            m_utilise->Ecrire(Vers_Windows_1252(QStringLiteral("AT+CMGS=\"") + m_destination + QStringLiteral("\"\r\n")));
            m_etape = 2;
            m_pause.start();
        } else if (m_etape == 2) {
            // Cleared before the body, so a confirmation or error must come after it.
            m_tampon.clear();
            m_utilise->Ecrire(Octets_SMS(m_texte) + '\x1A');
            m_etape = 3;
        }
    } catch (const Erreur_Liaison &e) {
        finir();
        Q_EMIT Echec(e.Message());
    }
}

void Activation_Djezzy::recevoir(const QByteArray &octets)
{
    if (m_etape == 0)
        return;
    m_tampon += Convertir_Morceau(octets, Type_Lecteur::Djezzy_Ooredoo);
    // Only the last 4096 characters are kept, so a chatty port cannot grow the buffer without
    // bound.
    if (m_tampon.size() > 4096)
        m_tampon = m_tampon.right(4096);
    // "+CMGS:" counts only once the body has gone (step 3); the borrow flag is read before finir
    // resets it.
    if (m_etape == 3 && m_tampon.contains(QLatin1String("+CMGS:"))) {
        // Its own port is closed (the device is free for others); a borrowed link stays open.
        const bool propre = !m_emprunt;
        finir();
        if (propre)
            m_port.Fermer();
        Q_EMIT Envoye();
        return;
    }
    // An error report, once its line has ended.
    const int fin = m_tampon.lastIndexOf(QLatin1String("\r\n"));
    // Text after the last line break may be incomplete, so only ended lines are checked; before
    // any line break nothing is judged.
    const QString rapport = fin < 0 ? QString() : Rapport_Erreur_SMS(m_tampon.left(fin));
    if (!rapport.isEmpty()) {
        finir();
        Q_EMIT Echec(QStringLiteral("Le téléphone d'activation Djezzy a répondu \"%1\": le message n'est pas parti, "
                                    "la puce n'est pas activée!")
                         .arg(rapport));
    }
}

void Activation_Djezzy::finir()
{
    m_pause.stop();
    m_attente.stop();
    m_etape = 0;
    m_tampon.clear();
    if (m_connexion)
        disconnect(m_connexion);
    m_connexion = {};
    m_utilise = nullptr;
    // Only a borrowed link needs its reading and busy mark restored.
    if (!m_emprunt)
        return;
    m_emprunt = false;
    if (!m_transferts)
        return;
    m_transferts->Definir_Lecture_Active(true);
    m_transferts->Port_Occupe = false;
    // After the reply handler that ended the SMS has returned: the engine then writes its
    // next command on the same port.
    if (m_rendre)
        QTimer::singleShot(0, m_transferts.data(), m_rendre);
}
