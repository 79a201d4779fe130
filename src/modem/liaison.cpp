/*
 * Connects one operator's serial port, its AT reader, the PIN mask and the day log. Bytes from
 * Octets_Recus reach Lire, which stops the silence timer, queues the bytes and drains them through
 * Traiter one batch at a time. Traiter traces and logs each chunk and, once a reply is complete,
 * decodes it and emits it according to Etat_Port. Each write passes through Ecrire_Octets_Codes,
 * which informs the mask, writes and starts the silence timer. A port change requested while the
 * link is busy waits until Appliquer_Port_Differe.
 */
#include "modem/liaison.h"

#include "modem/texte_sms.h"
#include "modem/ussd.h"
#include "modem/windows_1252.h"

#include <utility>

namespace {

QString Nom_Port(Operateur op)
{
    // The port's name is the operator's name followed by "_Envoi".
    return Nom_Operateur(op) + QStringLiteral("_Envoi");
}

} // namespace

Liaison::Liaison(Operateur op, const QString &dossier_programme, QObject *parent)
    : QObject(parent)
    , Journal_Jour(Nom_Operateur(op), dossier_programme, &m_masque)
    , m_operateur(op)
    , m_port(Nom_Port(op), this)
    , m_lecteur(op == Mobilis ? Type_Lecteur::Mobilis : Type_Lecteur::Djezzy_Ooredoo)
    , m_horloge([] { return QDateTime::currentDateTime(); })
{
    setObjectName(Nom_Operateur(op));
    connect(&m_port, &Port_Serie::Octets_Recus, this, &Liaison::Lire);
    // Notes from the port go to both the pane and the log, stamped with the time.
    connect(&m_port, &Port_Serie::Note, this, [this](const QString &ligne) {
        Tracer(ligne, ligne + QStringLiteral("  ") + Heure());
    });
    m_silence.setSingleShot(true);
    // The interval stays 0 until Definir_Delai_Silence is called, and with 0 Ecrire_Octets_Codes
    // never starts the timer.
    m_silence.setInterval(0);
    connect(&m_silence, &QTimer::timeout, this, &Liaison::Silence);
}

bool Liaison::Definir_Port(int com, const QString &peripherique)
{
    // A change of either the COM number or the device path counts as a change.
    const bool change = com != m_port.ComNumber() || peripherique != m_port.Peripherique();
    // While busy, the request is stored and true is returned; a later request overwrites an
    // earlier one.
    if (change && Occupee()) {
        m_port_differe = true;
        m_com_differe = com;
        m_peripherique_differe = peripherique;
        return true;
    }
    // Applying a port now drops any change still waiting.
    m_port_differe = false;
    m_port.Definir_ComNumber(com, peripherique);
    if (change) {
        // Another device: what was known of the old one's silence no longer holds.
        m_silence.stop();
        m_muet = false;
    }
    return false;
}

bool Liaison::Appliquer_Port_Differe()
{
    // Returns false when nothing is waiting or the link is still busy.
    if (!m_port_differe || Occupee())
        return false;
    Definir_Port(m_com_differe, m_peripherique_differe);
    return true;
}

void Liaison::Definir_Delai_Silence(int ms)
{
    m_silence.setInterval(ms);
}

void Liaison::Silence()
{
    // Appareil_Muet is emitted once per silent spell; Lire or a port change clears m_muet.
    if (m_muet)
        return;
    m_muet = true;
    Q_EMIT Appareil_Muet();
}

void Liaison::Definir_Pins(const QStringList &pins)
{
    m_masque.Definir_Pins(pins);
}

void Liaison::Definir_Horloge(Journal_Modem::Horloge horloge)
{
    // Heure and the day log share one clock, so stamped times and the day's file agree.
    m_horloge = horloge;
    Journal_Jour.Definir_Horloge(std::move(horloge));
}

QString Liaison::Heure() const
{
    return m_horloge().time().toString(QStringLiteral("HH:mm:ss"));
}

void Liaison::Ecrire_Octets(const QString &texte, const QByteArray &fin)
{
    Ecrire_Octets_Codes(texte, Vers_Windows_1252(texte) + fin);
}

void Liaison::Ecrire_Octets_Codes(const QString &texte, const QByteArray &octets)
{
    // The mask is told about the command before the write, even if the write then throws.
    m_masque.Commande_Ecrite(texte);
    try {
        m_port.Ecrire(octets);
    } catch (const Erreur_Liaison &) {
        // The port itself failed: that is what the user is told, not a silent device.
        m_silence.stop();
        throw;
    }
    // Timed from the first command left unanswered.
    if (m_silence.interval() > 0 && !m_silence.isActive() && !m_muet)
        m_silence.start();
}

void Liaison::Ecrire_Commande(const QString &texte)
{
    Derniere_Commande = texte;
    Ecrire_Octets(texte, QByteArrayLiteral("\r\n"));
}

void Liaison::Ecrire_Ligne(const QString &texte)
{
    Ecrire_Octets(texte, QByteArrayLiteral("\r\n"));
}

void Liaison::Ecrire_Texte_SMS(const QString &texte)
{
    // An SMS body ends with Ctrl-Z rather than a line end, and Derniere_Commande is left
    // unchanged.
    Ecrire_Octets_Codes(texte, Octets_SMS(texte) + '\x1A');
}

void Liaison::Tracer(const QString &ligne_volet, const QString &ligne_journal)
{
    if (!ligne_volet.isEmpty())
        Q_EMIT Trace(m_masque.Masquer_Commande(ligne_volet));
    if (!ligne_journal.isEmpty())
        Journal_Jour.Ajouter(m_masque.Masquer_Commande(ligne_journal));
}

void Liaison::Tracer_Ecriture(const QString &commande)
{
    Tracer(commande + QStringLiteral("   (Ecriture)"), commande + QStringLiteral("   (Ecriture)  ") + Heure());
}

void Liaison::Tracer_CSQ()
{
    Tracer(QStringLiteral("AT+CSQ"), QStringLiteral("AT+CSQ    ") + Heure());
}

void Liaison::Destroy_Create_Com_Envoi()
{
    m_port.Recreer();
    // Port_Occupe is cleared before the signal, so the next operation can begin.
    Port_Occupe = false;
    Q_EMIT Operation_Suivante_Demandee();
}

void Liaison::Lire(const QByteArray &octets)
{
    // Any received byte stops the timer and ends a silence, even while another window is reading
    // the port.
    m_silence.stop();
    if (m_muet) {
        m_muet = false;
        Q_EMIT Appareil_Revenu();
    }
    // While another window reads the port, the bytes are not buffered here at all.
    if (!m_lecture_active)
        return;
    m_en_attente += octets;
    // If a handler runs the event loop, a nested Lire only queues its bytes. std::exchange takes
    // the queue and empties it, so bytes arriving meanwhile are handled on the next turn of the
    // loop.
    if (m_en_traitement)
        return;
    m_en_traitement = true;
    while (!m_en_attente.isEmpty())
        Traiter(std::exchange(m_en_attente, QByteArray()));
    m_en_traitement = false;
}

void Liaison::Traiter(const QByteArray &octets)
{
    const Lecteur_AT::Resultat r = m_lecteur.Lire(octets, Derniere_Commande);

    const QString morceau = m_masque.Masquer_Morceau(r.morceau);
    const QString heure = Heure();
    // The Mobilis trace shows the chunk and a state line without a time; the other operators stamp
    // the chunk, and the log is always stamped.
    if (m_operateur == Mobilis) {
        Q_EMIT Trace(morceau + QStringLiteral("   (Lecture)"));
        const QString etat = Etat_Port == ::Etat_Port::Flexy ? QStringLiteral("Flexy")
                           : Etat_Port == ::Etat_Port::Consultation ? QStringLiteral("Consultation") : QString();
        Q_EMIT Trace(QStringLiteral("Etat: ") + etat + QStringLiteral("   (Lecture)"));
    } else {
        Q_EMIT Trace(morceau + QStringLiteral("   (Lecture)  ") + heure);
    }
    Journal_Jour.Ajouter(morceau + QStringLiteral("  (Lecture)  ") + heure);
    // Traced, answered to nobody.
    for (const QString &ligne : r.non_sollicites)
        Tracer(ligne + QStringLiteral("   (Non sollicité)"), ligne + QStringLiteral("  (Non sollicité)  ") + heure);

    if (!r.complete)
        return;
    const QString decode = Decoder_Reponse(r.reponse, Mode_Codage);
    // Mobilis gets no reply-pane lines.
    if (m_operateur != Mobilis)
        Q_EMIT Lignes_Reponse(Lignes_Volet_Reponse(decode));
    // Etat_Port is copied first, because a Reponse_Recue handler may change it; dispatch uses the
    // state at completion.
    const ::Etat_Port etat = Etat_Port;
    Q_EMIT Reponse_Recue(etat, decode);
    if (etat == ::Etat_Port::Flexy)
        Q_EMIT Reponse_Flexy(decode);
    else if (etat == ::Etat_Port::Consultation)
        Q_EMIT Reponse_Consultation(decode);
}
