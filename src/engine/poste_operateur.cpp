/*
 * Runs the queue side of one operator's telephone: the constructor wires the timers and the link's
 * signals, and rows are queued with a signal check and a balance reading around each operation.
 * Envoyer_la_requette takes the front row only on an idle link and marks the port busy.
 * Housekeeping rows start a reading or a CSQ check; operations first pass regler_avant_envoi,
 * which can push them back behind a balance reading while unknown outcomes remain.
 * Lancer_Operation_Suivante ends the current row, reports a finished operation and frees the port
 * before the next row or a closing reading. Port writes go through ecrire, which remembers the
 * last error the port named.
 */
#include "engine/poste_operateur.h"

#include "engine/ecritures_issues.h"
#include "engine/registre_journal.h"
#include "storage/parametres.h"

Poste_Operateur::Poste_Operateur(Operateur op, Liaison &liaison, const Contexte_Moteur &contexte, QObject *parent)
    : QObject(parent)
    , m_op(op)
    , m_liaison(liaison)
    , m_parametres(contexte.parametres)
    , m_registre(contexte.registre)
    , m_ui(&contexte.ui)
    , m_durees(contexte.durees)
    , m_dossier(contexte.dossier)
    , m_ecritures(contexte.ecritures)
    , m_annulation(contexte.annulation)
{
    // These five are single shot; m_sonde_timer keeps repeating, so its "AT" probes go on until
    // the device answers.
    for (QTimer *t : {&m_attente_timer, &m_attente_credit_timer, &m_ping_timer, &m_cscs_timer, &m_credit_requette_timer})
        t->setSingleShot(true);
    m_sonde_timer.setInterval(m_durees.Sonde_Appareil);
    connect(&m_sonde_timer, &QTimer::timeout, this, [this] { sonder(); });
    m_attente_timer.setInterval(m_durees.Attente);
    m_attente_credit_timer.setInterval(m_durees.Attente_Credit);
    m_ping_timer.setInterval(m_durees.Ping);
    m_cscs_timer.setInterval(m_durees.CSCS_GSM);
    m_credit_requette_timer.setInterval(m_durees.Credit_Requette);
    // Each no-answer timer leads to the handler of the wait it guards.
    connect(&m_attente_timer, &QTimer::timeout, this, [this] { sans_reponse(); });
    connect(&m_attente_credit_timer, &QTimer::timeout, this, [this] { sans_reponse_consultation(); });
    connect(&m_ping_timer, &QTimer::timeout, this, [this] { sans_reponse_ping(); });
    connect(&m_cscs_timer, &QTimer::timeout, this, [this] { premiere_lecture(); });
    connect(&m_credit_requette_timer, &QTimer::timeout, this, [this] { lecture_periodique(); });
    m_preuve_timer.setSingleShot(true);
    connect(&m_preuve_timer, &QTimer::timeout, this, [this] { lecture_de_preuve(); });

    Liaison &l = m_liaison;
    connect(&l, &Liaison::Reponse_Flexy, this, [this](const QString &r) { Flexy_Traitement(r); });
    connect(&l, &Liaison::Reponse_Consultation, this, [this](const QString &r) { Consultation_Traitement(r); });
    connect(&l, &Liaison::Operation_Suivante_Demandee, this, [this] { liaison_reinitialisee(); });
    // The silence delay is set on the link before its Appareil_Muet signal is connected.
    l.Definir_Delai_Silence(m_durees.Silence_Appareil);
    connect(&l, &Liaison::Appareil_Muet, this, [this] { appareil_muet(); });
    // After the reader is done with the bytes that brought the device back.
    connect(&l, &Liaison::Appareil_Revenu, this, [this] { appareil_revenu(); }, Qt::QueuedConnection);
}

Poste_Operateur::~Poste_Operateur()
{
    // Arreter stops all seven timers.
    Arreter();
}

void Poste_Operateur::Arreter()
{
    for (QTimer *t : {&m_attente_timer, &m_attente_credit_timer, &m_ping_timer, &m_cscs_timer, &m_credit_requette_timer,
                      &m_sonde_timer, &m_preuve_timer})
        t->stop();
}

void Poste_Operateur::erreur_sql(const QString &erreur)
{
    Signaler_Erreur_SQL(*m_ui, erreur);
}

void Poste_Operateur::Mettre_En_File_Seule(const Ligne_File &ligne)
{
    // No signal check or balance reading is added; if the link is busy, Envoyer_la_requette leaves
    // the row queued.
    m_file.push_back(ligne);
    ajout_file();
    Envoyer_la_requette();
}

void Poste_Operateur::Ajouter_A_Regler(int transfert_id)
{
    // A duplicate id is ignored, so a row is in the list once.
    if (!m_a_regler.contains(transfert_id))
        m_a_regler << transfert_id;
}

void Poste_Operateur::definir_etat_port(::Etat_Port valeur)
{
    Liaison &l = m_liaison;
    // Only a real change is emitted; setting the same state again sends no Etat_Port_Change.
    if (l.Etat_Port == valeur)
        return;
    l.Etat_Port = valeur;
    Q_EMIT Etat_Port_Change(m_op, valeur);
}

void Poste_Operateur::son(Son s)
{
    if (m_parametres.Jouer_Sons)
        m_ui->Jouer_Son(s);
}

void Poste_Operateur::credit_label(const QString &texte)
{
    // The last text shown is kept in m_texte_credit.
    m_texte_credit = texte;
    m_ui->Afficher_Credit(m_op, texte);
}

void Poste_Operateur::journal_jour(const QString &ligne)
{
    m_liaison.Tracer(QString(), ligne);
}

bool Poste_Operateur::ecrire(const std::function<void()> &ecriture)
{
    // Only Erreur_Liaison is caught; any other exception passes to the caller.
    try {
        ecriture();
        // A success clears both remembered errors, so the next failure counts as new even with the
        // same message.
        m_erreur_port.clear();
        m_erreur_port_court.clear();
        return true;
    } catch (const Erreur_Liaison &e) {
        // Two failures in a row with the same message trace it once; a success between them makes
        // it trace again.
        const bool nouvelle = e.Message() != m_erreur_port;
        m_erreur_port = e.Message();
        m_erreur_port_court = e.Court();
        // Said once in the day log, not at every retry of the same cause.
        if (nouvelle && !e.Court().isEmpty())
            m_liaison.Tracer(e.Message(), e.Message() + QStringLiteral("  ") + m_liaison.Heure());
        return false;
    }
}

QString Poste_Operateur::message_echec_ecriture(const QString &defaut) const
{
    // The full port message is used only when the port gave a short form; otherwise the caller's
    // default.
    return m_erreur_port_court.isEmpty() ? defaut : m_erreur_port;
}

bool Poste_Operateur::Libre() const
{
    const Liaison &l = m_liaison;
    // Between taking a row (Port_Occupe set) and any state change, the telephone is not free even
    // if Etat_Port is still Libre.
    return l.Etat_Port == Etat_Port::Libre && !l.Port_Occupe;
}

void Poste_Operateur::Mettre_En_File(const Ligne_File &ligne)
{
    const Liaison &l = m_liaison;
    // A reading whose figure is still to come becomes this operation's old balance; one whose
    // figure is already written (its health tail is running) does not.
    const bool lecture_en_cours = l.Etat_Port == Etat_Port::Consultation && !m_lecture_faite;
    // With readings on and an idle empty queue, the queue becomes: signal, balance (Suivant_ID =
    // this id), operation, signal, balance (Precedent_ID = this id, with the amount). With rows
    // already queued, the last row (the previous operation's closing reading when readings are on)
    // also serves as this operation's old balance. During a reading still waiting for its figure,
    // that reading fills it through m_credit_suivant_id.
    if (!lecture_en_cours && m_file.empty())
        ajouter_paire(ligne.Transfert_ID, 0, 0);
    else if (!m_file.empty())
        m_file.back().Suivant_ID = ligne.Transfert_ID;
    else
        m_credit_suivant_id = ligne.Transfert_ID;
    m_file.push_back(ligne);
    ajout_file();
    ajouter_paire(0, ligne.Transfert_ID, ligne.Montant);
}

void Poste_Operateur::ajouter_paire(int suivant, int precedent, double montant)
{
    // With readings off, no housekeeping row is queued.
    if (!m_consulter)
        return;
    Ligne_File signal;
    signal.Numero = Ligne_File::Numero_Fictif;
    signal.Montant = 10;
    signal.Mode_ID = Ligne_File::Mode_Signal;
    signal.Date = QDateTime::currentDateTime();
    m_file.push_back(signal);
    ajout_file();
    Ligne_File credit;
    credit.Numero = Ligne_File::Numero_Fictif;
    credit.Montant = montant;
    credit.Mode_ID = Ligne_File::Mode_Credit;
    credit.Suivant_ID = suivant;
    credit.Precedent_ID = precedent;
    // Both rows of the pair carry the same date.
    credit.Date = signal.Date;
    m_file.push_back(credit);
    ajout_file();
}

void Poste_Operateur::ajout_file()
{
    // Any queued row disarms a pending keyboard cancellation.
    m_annulation.demandee = false;
    m_annulation.armee = false;
}

bool Poste_Operateur::Retirer_De_La_File(int transfert_id)
{
    // 0 is refused, as it is the id of every housekeeping row.
    if (transfert_id == 0)
        return false;
    bool retiree = false;
    for (auto it = m_file.begin(); it != m_file.end();) {
        // Only operations are removed, every row with that id. Housekeeping rows stay, but lose
        // their links to it, so their figure fills no removed row.
        if (!it->Est_Menage() && it->Transfert_ID == transfert_id) {
            it = m_file.erase(it);
            retiree = true;
            continue;
        }
        if (it->Suivant_ID == transfert_id)
            it->Suivant_ID = 0;
        if (it->Precedent_ID == transfert_id)
            it->Precedent_ID = 0;
        ++it;
    }
    return retiree;
}

void Poste_Operateur::Envoyer_la_requette()
{
    Liaison &l = m_liaison;
    // Periodic readings stop while a row may be taken.
    m_credit_requette_timer.stop();
    // A port applied late to an empty queue is read at once, to show the new device's balance and
    // gauges.
    if (appliquer_port_differe() && m_file.empty()) {
        // The new device shows its balance and gauges (or its absence).
        Commencer_Lecture_Solde();
        return;
    }
    if (l.Port().ComNumber() == 0) {
        m_ui->Afficher_Message(QStringLiteral("L'appareil de \"") + Nom_Operateur(m_op)
                               + QStringLiteral("\" n'est pas branché!"));
        return;
    }
    // A silent device that holds no exchange fails the queued rows instead of writing to it.
    if (l.Muet() && !l.Occupee()) {
        echouer_file_muette();
        return;
    }
    // One exchange at a time: a row is taken only by an idle link.
    if (m_file.empty() || l.Port_Occupe || l.Etat_Port != Etat_Port::Libre)
        return;
    // Set before the row is taken: further calls stop at the idle check until
    // Lancer_Operation_Suivante or Envoi_Manuel clears it.
    l.Port_Occupe = true;
    journal_jour(QStringLiteral("\r\n\r\n"));
    m_courante = m_file.front();
    m_file.pop_front();
    // The reading started by this row uses these ids to know which operations its figure
    // completes.
    m_credit_precedent_id = m_courante.Precedent_ID;
    m_credit_suivant_id = m_courante.Suivant_ID;
    switch (m_courante.Mode_ID) {
    case Ligne_File::Mode_Credit:
        m_compteur_essais = 0;
        Commencer_Lecture_Solde();
        break;
    case Ligne_File::Mode_Signal:
        m_compteur_essais = 0;
        Envoyer_Requette_CSQ();
        break;
    default:
        // True means the operation went back behind a reading; the transfer starts only when it is
        // false.
        if (!regler_avant_envoi())
            demarrer_transfert();
        break;
    }
}

bool Poste_Operateur::regler_avant_envoi()
{
    // Two phases: the first take with unknown rows inserts a reading; taking the same operation
    // again with rows still unsettled gives them up.
    if (m_a_regler.isEmpty())
        return false;
    if (!m_reglement_tente) {
        // The operation waits at the head of its queue behind a balance reading.
        m_reglement_tente = true;
        m_file.push_front(m_courante);
        // A default row has Transfert_ID 0 and is not housekeeping, so when
        // Lancer_Operation_Suivante ends this reading it emits no Operation_Terminee for the
        // waiting operation.
        m_courante = Ligne_File();
        // This reading fills no row's old or new balance.
        m_credit_precedent_id = 0;
        m_credit_suivant_id = 0;
        m_compteur_essais = 0;
        Commencer_Lecture_Solde();
        return true;
    }
    // The reading brought no figure: what it should have settled is left to a person, and the
    // telephone works again.
    const QString message =
        QStringLiteral("RÉSULTAT INCONNU: SOLDE NON LU AVANT L'ENVOI SUIVANT, RÉGLEZ-LA À LA MAIN");
    for (int id : std::as_const(m_a_regler)) {
        // Only a row still unknown in the database is marked; the copy reads it back.
        m_ecritures.Ecrire([this, id, message](QString *err) {
            if (!m_registre.Marquer_Non_Verifiable(id, message, err))
                return false;
            // The copy rereads the row only after the database write succeeds.
            Q_EMIT Ligne_A_Relire(id);
            return true;
        });
    }
    m_a_regler.clear();
    m_reglement_tente = false;
    return false;
}

void Poste_Operateur::Envoi_Manuel()
{
    // Only Port_Occupe is forced; Etat_Port must still be Libre for a row to be taken.
    m_liaison.Port_Occupe = false;
    Envoyer_la_requette();
}

void Poste_Operateur::plus_tard_suivante()
{
    // m_etape is reset now, while the next row waits until the current handler has returned.
    m_etape = Etape::Aucune;
    QTimer::singleShot(0, this, [this] { Lancer_Operation_Suivante(); });
}

void Poste_Operateur::Lancer_Operation_Suivante()
{
    Liaison &l = m_liaison;
    m_attente_timer.stop();
    m_etape = Etape::Aucune;
    // Bumping the generation lets SMS steps of the ended operation be told apart by their older
    // number.
    ++m_generation_sms;
    // Housekeeping rows never emit Operation_Terminee.
    const int termine = m_courante.Est_Menage() ? 0 : m_courante.Transfert_ID;
    m_courante = Ligne_File();
    if (termine != 0)
        Q_EMIT Operation_Terminee(termine);

    // An empty queue with readings on ends with a balance reading on the freed link; otherwise
    // Envoyer_la_requette takes the next row or, with none, only runs its checks.
    if (m_file.empty()) {
        m_compteur_essais = 0;
        if (m_consulter) {
            l.Port_Occupe = false;
            definir_etat_port(Etat_Port::Libre);
            Commencer_Lecture_Solde();
            return;
        }
    }
    l.Port_Occupe = false;
    definir_etat_port(Etat_Port::Libre);
    Envoyer_la_requette();
}
