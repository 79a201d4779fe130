/*
 * Simulates one serial modem on a pseudo-terminal. Apparaitre opens a pty pair, puts both ends in
 * raw mode and publishes the slave path through a symlink in the folder, and Disparaitre undoes
 * all of it. Bytes from the master go through Lire, which echoes them and splits them into AT
 * command lines or SMS text; Ligne, Ligne_Seule, Commande_CUSD and Fin_SMS answer them. Every
 * reply goes through Repondre, which may cut it into random pieces, then Planifier, which queues
 * each piece at a due time that never decreases, and Vider, which writes the pieces that are due.
 * The settings in m_r, changed through Regler, control presence, faults, delays and encoding.
 */
#include "appareil.h"

#include "sim_reseau.h"

#include "codage_sim.h"
#include "journal_json.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString Texte_Journal(const QByteArray &octets)
{
    // Latin-1 maps each byte to one character, so any reply or SMS text can be logged without a
    // decoding failure.
    return QString::fromLatin1(octets);
}

// Raw mode turns off line editing, echo and character translation, so bytes pass through
// unchanged. If tcgetattr fails, the terminal is left as it was.
void Mode_Brut(int fd)
{
    termios t;
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        cfsetispeed(&t, B19200);
        cfsetospeed(&t, B19200);
        tcsetattr(fd, TCSANOW, &t);
    }
}

} // namespace

Appareil::Appareil(const QString &nom, const QString &dossier, Journal_Json *journal, quint32 graine,
                   bool sans_delai, QObject *parent)
    : QObject(parent)
    , m_nom(nom)
    , m_dossier(dossier)
    , m_journal(journal)
    , m_sans_delai(sans_delai)
    , m_service(Creer_Service(nom, m_r))
    , m_hasard(graine)
{
    m_horloge.start();
    m_minuterie.setSingleShot(true);
    m_minuterie.setTimerType(Qt::PreciseTimer);
    connect(&m_minuterie, &QTimer::timeout, this, &Appareil::Vider);
    // In sans_delai mode the reply delay is forced to zero here, and again after every setting
    // change in Regler.
    if (sans_delai)
        m_r.delai_ms = 0;
}

Appareil::~Appareil()
{
    // Only a device that is present holds descriptors and a link to remove.
    if (m_maitre >= 0)
        Disparaitre();
}

QString Appareil::Lien() const
{
    return QDir(m_dossier).filePath(m_nom);
}

bool Appareil::Regler(const QString &cle, const QString &valeur, QString *erreur)
{
    // "injecter" is handled apart from the other settings. The line is queued in m_injections, or
    // sent at once framed by CR LF when its moment is Maintenant.
    if (cle == QLatin1String("injecter")) {
        Moment_Injection moment;
        QByteArray ligne;
        if (!m_injections.Ajouter(valeur, &moment, &ligne, erreur))
            return false;
        if (moment == Moment_Injection::Maintenant)
            Repondre("\r\n" + ligne + "\r\n");
        return true;
    }
    if (!Appliquer_Reglage(m_r, cle, valeur, erreur))
        return false;
    // Applied again because Appliquer_Reglage may have set delai_ms.
    if (m_sans_delai)
        m_r.delai_ms = 0;
    // A device that falls silent sends nothing more, not even the replies it had pending (the
    // network may still have carried out what it was asked).
    if (m_r.panne == Panne::Silence) {
        m_file.clear();
        // Also resets the last due time, so replies sent after the silence ends are not held
        // behind pieces that were dropped.
        m_dernier_du = 0;
    }
    // Before Demarrer, presence changes only update m_r. The pty is opened when the device starts.
    if (!m_demarre)
        return true;
    if (!m_r.present && m_maitre >= 0)
        Disparaitre();
    else if (m_r.present && m_maitre < 0)
        return Apparaitre(erreur);
    return true;
}

bool Appareil::Demarrer(QString *erreur)
{
    m_demarre = true;
    // A device that starts absent opens no pty; a later Regler that makes it present calls
    // Apparaitre.
    return !m_r.present || Apparaitre(erreur);
}

bool Appareil::Apparaitre(QString *erreur)
{
    if (m_maitre >= 0)
        return true;
    if (openpty(&m_maitre, &m_esclave, nullptr, nullptr, nullptr) != 0) {
        *erreur = QStringLiteral("openpty: ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    Mode_Brut(m_maitre);
    Mode_Brut(m_esclave);
    // The master is non-blocking so Lire and Vider never stall the event loop. Both descriptors
    // are close-on-exec so child processes do not inherit them.
    fcntl(m_maitre, F_SETFL, fcntl(m_maitre, F_GETFL) | O_NONBLOCK);
    fcntl(m_maitre, F_SETFD, FD_CLOEXEC);
    fcntl(m_esclave, F_SETFD, FD_CLOEXEC);
    m_pty = QString::fromLocal8Bit(ptsname(m_maitre));

    // Replace the link in one step, so a program never sees it missing while it moves.
    const QString lien = Lien();
    // The symlink is made under a temporary name and then renamed over the link; rename replaces
    // an existing link in one step. On failure, Disparaitre closes both descriptors and removes
    // the link.
    const QString provisoire = lien + QStringLiteral(".nouveau");
    QFile::remove(provisoire);
    if (symlink(m_pty.toLocal8Bit().constData(), provisoire.toLocal8Bit().constData()) != 0
        || rename(provisoire.toLocal8Bit().constData(), lien.toLocal8Bit().constData()) != 0) {
        *erreur = QStringLiteral("lien ") + lien + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
        Disparaitre();
        return false;
    }

    m_lecture = new QSocketNotifier(m_maitre, QSocketNotifier::Read, this);
    connect(m_lecture, &QSocketNotifier::activated, this, &Appareil::Lire);
    m_ecriture = new QSocketNotifier(m_maitre, QSocketNotifier::Write, this);
    // The write notifier stays off unless m_sortie holds bytes that a write did not take. Vider
    // switches it on and off.
    m_ecriture->setEnabled(false);
    connect(m_ecriture, &QSocketNotifier::activated, this, &Appareil::Vider);

    // Each appearance starts with no partial line, outside SMS mode, with echo on.
    m_ligne.clear();
    m_sms = false;
    m_echo = true;
    m_journal->Ecrire(m_nom, QStringLiteral("evenement"), QStringLiteral("present ") + m_pty);
    // Flushed at once so a process reading this tool's output sees the event immediately.
    std::printf("appareil %s %s %s\n", qPrintable(m_nom), qPrintable(m_pty), qPrintable(lien));
    std::fflush(stdout);
    return true;
}

void Appareil::Disparaitre()
{
    // The notifiers are deleted before the descriptor they watch is closed.
    delete m_lecture;
    m_lecture = nullptr;
    delete m_ecriture;
    m_ecriture = nullptr;
    if (m_maitre >= 0)
        ::close(m_maitre);
    if (m_esclave >= 0)
        ::close(m_esclave);
    m_maitre = m_esclave = -1;
    // Pending output is dropped, the timer stopped and the USSD dialogue cancelled, so nothing is
    // written to a closed descriptor.
    m_file.clear();
    m_sortie.clear();
    m_minuterie.stop();
    m_service->Annuler();
    QFile::remove(Lien());
    m_journal->Ecrire(m_nom, QStringLiteral("evenement"), QStringLiteral("absent"));
    std::printf("absent %s\n", qPrintable(m_nom));
    std::fflush(stdout);
}

void Appareil::Lire()
{
    char tampon[512];
    const ssize_t n = ::read(m_maitre, tampon, sizeof tampon);
    // Zero or a negative count, including EAGAIN on the non-blocking master, is ignored.
    if (n <= 0)
        return;
    QByteArray echo;
    for (ssize_t i = 0; i < n; ++i) {
        const char c = tampon[i];
        // In SMS mode, 0x1A ends and sends the message, and 0x1B cancels it and answers OK. Any
        // other byte is both echoed and kept as message text. Pending echo is flushed before
        // Fin_SMS so the echo comes before the reply.
        if (m_sms) {
            if (c == 0x1A) {
                Echo(echo);
                echo.clear();
                Fin_SMS();
            } else if (c == 0x1B) {
                Echo(echo);
                echo.clear();
                m_sms = false;
                m_texte_sms.clear();
                Repondre("\r\nOK\r\n");
            } else {
                echo += c;
                m_texte_sms += c;
            }
            continue;
        }
        echo += c;
        if (c != '\r') {
            // A line feed at the start of a line is dropped, so the LF of a CR LF pair split
            // across two reads does not begin the next command.
            if (c != '\n' || !m_ligne.isEmpty())
                m_ligne += c;
            continue;
        }
        // The line feed that follows at once belongs to this command's echo.
        if (i + 1 < n && tampon[i + 1] == '\n')
            echo += tampon[++i];
        Echo(echo);
        echo.clear();
        // The buffer is emptied before the command runs, so the next bytes start a new line.
        const QByteArray ligne = m_ligne;
        m_ligne.clear();
        Ligne(ligne);
    }
    // Echoes the bytes after the last CR, so a command typed a few characters at a time is echoed
    // as it arrives.
    Echo(echo);
}

void Appareil::Echo(const QByteArray &octets)
{
    if (octets.isEmpty() || !m_echo || m_r.panne == Panne::Silence)
        return;
    // The echo is queued with no delay, but Planifier keeps it behind any reply that is still
    // waiting.
    Planifier(octets, m_horloge.elapsed());
}

void Appareil::Ligne(const QByteArray &brute)
{
    // Blank lines get no answer. Commands are logged even when the device is silent.
    const QString ligne = QString::fromLatin1(brute).trimmed();
    if (ligne.isEmpty())
        return;
    m_journal->Ecrire(m_nom, QStringLiteral("commande"), ligne);
    if (m_r.panne == Panne::Silence)
        return;

    // Several commands on one line: the settings before the last are applied silently, the last
    // one answers for the line (one OK, or the first ERROR).
    if (!ligne.contains(QLatin1Char('"')) || ligne.indexOf(QLatin1Char(';')) < ligne.indexOf(QLatin1Char('"'))) {
        const QStringList parties = ligne.split(QLatin1Char(';'));
        if (parties.size() > 1 && ligne.toUpper().startsWith(QLatin1String("AT"))) {
            const QString derniere = QStringLiteral("AT") + parties.last();
            for (int i = 0; i + 1 < parties.size(); ++i) {
                // Only the first part still carries its "AT"; the others get it added.
                const QString c = i == 0 ? parties[i] : QStringLiteral("AT") + parties[i];
                if (!Reglage_Enchaine(c)) {
                    Repondre("\r\nERROR\r\n");
                    return;
                }
            }
            Ligne_Seule(derniere);
            return;
        }
    }
    Ligne_Seule(ligne);
}

// Only the character set, text mode, echo and CMEE settings may come before the last command of a
// line. CMEE is accepted and ignored. Anything else returns false, and the whole line answers
// ERROR.
bool Appareil::Reglage_Enchaine(const QString &commande)
{
    const QString maj = commande.trimmed().toUpper();
    if (maj.startsWith(QLatin1String("AT+CMGF="))) {
        m_mode_texte = maj.endsWith(QLatin1Char('1'));
    } else if (maj.startsWith(QLatin1String("AT+CSCS="))) {
        m_jeu_gsm = maj.contains(QLatin1String("\"GSM\""));
    } else if (maj == QLatin1String("ATE0") || maj == QLatin1String("ATE1")) {
        m_echo = maj.endsWith(QLatin1Char('1'));
    } else if (!maj.startsWith(QLatin1String("AT+CMEE"))) {
        return false;
    }
    return true;
}

void Appareil::Ligne_Seule(const QString &ligne)
{
    const QString maj = ligne.toUpper();
    // The character set is recorded here because its reply comes from the generic OK branch below.
    if (maj.startsWith(QLatin1String("AT+CSCS=")))
        m_jeu_gsm = maj.contains(QLatin1String("\"GSM\""));
    if (!maj.startsWith(QLatin1String("AT"))) {
        Repondre("\r\nERROR\r\n");
    } else if (maj == QLatin1String("AT") || maj == QLatin1String("ATZ") || maj.startsWith(QLatin1String("AT+CSCS"))
               || maj.startsWith(QLatin1String("AT+CMEE"))) {
        Repondre("\r\nOK\r\n");
    } else if (maj == QLatin1String("ATE0") || maj == QLatin1String("ATE1")) {
        m_echo = maj.endsWith(QLatin1Char('1'));
        Repondre("\r\nOK\r\n");
    } else if (maj == QLatin1String("ATI")) {
        Repondre("\r\nKorvane modem-sim " + m_nom.toLatin1() + "\r\n\r\nOK\r\n");
    } else if (maj == QLatin1String("AT+CSQ")) {
        Repondre("\r\n+CSQ: " + QByteArray::number(m_r.signal) + ",99\r\n\r\nOK\r\n");
    } else if (maj == QLatin1String("AT+CBC")) {
        Repondre("\r\n+CBC: " + m_r.batterie.toLatin1() + "\r\n\r\nOK\r\n");
    } else if (maj.startsWith(QLatin1String("AT+CMGF="))) {
        m_mode_texte = maj.endsWith(QLatin1Char('1'));
        Repondre("\r\nOK\r\n");
    } else if (maj.startsWith(QLatin1String("AT+CMGS="))) {
        // AT+CMGS needs text mode and a quoted destination, otherwise it answers +CMS ERROR: 302.
        // When accepted, the device enters SMS mode and prompts with "> ".
        static const QRegularExpression cmgs(QStringLiteral("^AT\\+CMGS=\"([^\"]*)\"$"),
                                             QRegularExpression::CaseInsensitiveOption);
        const auto m = cmgs.match(ligne);
        if (!m_mode_texte || !m.hasMatch()) {
            Repondre("\r\n+CMS ERROR: 302\r\n");
        } else {
            m_destination = m.captured(1);
            m_texte_sms.clear();
            m_sms = true;
            Repondre("\r\n> ");
        }
    } else if (maj.startsWith(QLatin1String("AT+CUSD="))) {
        Commande_CUSD(ligne, maj);
    } else if (const QByteArray sim = Reponse_Sim(maj, m_r.sim, m_nom); !sim.isEmpty()) {
        Repondre(sim);
    } else {
        Repondre("\r\nERROR\r\n");
    }
}

void Appareil::Commande_CUSD(const QString &ligne, const QString &majuscules)
{
    Q_UNUSED(majuscules);
    // Captures the mode digit, an optional quoted request and an optional number after it.
    static const QRegularExpression cusd(QStringLiteral("^AT\\+CUSD=(\\d)(?:,\"([^\"]*)\"(?:,(\\d+))?)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = cusd.match(ligne);
    // The device named "activation" answers ERROR to every AT+CUSD.
    if (!m.hasMatch() || m_nom == QLatin1String("activation")) {
        Repondre("\r\nERROR\r\n");
        return;
    }
    const int n = m.captured(1).toInt();
    // A quote anywhere in the line counts as a request, so AT+CUSD=1,"" is treated as a request
    // with empty text.
    const bool avec_requete = m.capturedLength(2) > 0 || ligne.contains(QLatin1Char('"'));
    // Mode 2 cancels the dialogue, and a line without a request only sets presentation. Both
    // answer OK.
    if (n == 2 || !avec_requete) {
        if (n == 2)
            m_service->Annuler();
        Repondre("\r\nOK\r\n");
        return;
    }
    if (m_r.panne == Panne::Erreur) {
        Repondre("\r\nERROR\r\n");
        return;
    }
    if (m_r.panne == Panne::CME_100) {
        Repondre("\r\n+CME ERROR: 100\r\n");
        return;
    }
    QString requete = m.captured(2);
    // In hex-only mode the request must arrive packed. If it cannot be unpacked, the answer is
    // +CME ERROR: 100.
    if (m_r.hex_seulement) {
        QString clair;
        if (!Depaqueter_Requete(requete, &clair)) {
            Repondre("\r\n+CME ERROR: 100\r\n");
            return;
        }
        requete = clair;
    }
    if (n == 0 || m_r.panne == Panne::OK_Sans_Rapport) {
        Repondre("\r\nOK\r\n");
        // n 0: a new request with presentation off: the network ends the dialogue, nothing is shown.
        if (n == 0)
            m_service->Annuler();
        return;
    }
    // A request that starts with '*' or has more than 3 characters is remembered as the dialogue's
    // code, while short menu answers keep the earlier code. For example, after "*222#" a reply of
    // "1" leaves the code as "*222#".
    if (requete.startsWith(QLatin1Char('*')) || requete.size() > 3) // a code, not a menu answer
        m_code_dialogue = requete;
    const Reponse_USSD r = m_service->Requete(requete);
    // Asked-for unsolicited lines come before the OK, and apart from it: the program reads
    // them with nothing else in its buffer.
    const QList<QByteArray> injectees = r.rapport ? m_injections.Prendre(Moment_Du_Rapport(m_code_dialogue, r.statut))
                                                  : QList<QByteArray>();
    for (const QByteArray &ligne : injectees)
        Repondre("\r\n" + ligne + "\r\n");
    // After injected lines the OK waits 100 ms, so it reaches the program apart from them. The
    // +CUSD report then follows after delai_ms, and Planifier's ordering keeps it behind the OK.
    Repondre("\r\nOK\r\n", injectees.isEmpty() || m_sans_delai ? 0 : 100);
    if (!r.rapport)
        return;
    // In hex-only mode the report is always GSM7. The third argument is true only for one named
    // device.
    const Codage codage = m_r.hex_seulement ? Codage::GSM7 : m_r.codage;
    const Texte_Rapport t = Coder_Rapport(r.texte, codage, m_nom == QLatin1String("mobilis"));
    Repondre("\r\n+CUSD: " + QByteArray::number(r.statut) + ",\"" + t.octets + "\"," + QByteArray::number(t.dcs) + "\r\n",
             m_r.delai_ms);
}

void Appareil::Fin_SMS()
{
    m_sms = false;
    // The log receives the text decoded according to the character set, the destination and the
    // raw bytes.
    m_journal->Ecrire(m_nom, QStringLiteral("sms"), m_jeu_gsm ? Texte_SMS_GSM(m_texte_sms) : Texte_Journal(m_texte_sms),
                      m_destination, m_texte_sms);
    m_texte_sms.clear();
    if (m_r.panne == Panne::Erreur) {
        Repondre("\r\n+CMS ERROR: 500\r\n");
        return;
    }
    // The message reference wraps back to 0 after 255.
    m_reference = (m_reference + 1) % 256;
    Repondre("\r\n+CMGS: " + QByteArray::number(m_reference) + "\r\n\r\nOK\r\n", m_r.delai_ms);
}

void Appareil::Repondre(const QByteArray &octets, int delai_ms)
{
    if (m_r.panne == Panne::Silence)
        return;
    m_journal->Ecrire(m_nom, QStringLiteral("reponse"), Texte_Journal(octets));
    // Pieces are cut 1 to 5 bytes long, because bounded excludes its upper limit. Each piece is
    // due 2 to 5 ms after the previous one unless sans_delai is set.
    qint64 du = m_horloge.elapsed() + delai_ms;
    if (!m_r.morceaux) {
        Planifier(octets, du);
        return;
    }
    for (int i = 0; i < octets.size();) {
        const int taille = qMin(int(m_hasard.bounded(1, 6)), int(octets.size()) - i);
        Planifier(octets.mid(i, taille), du);
        i += taille;
        if (!m_sans_delai)
            du += m_hasard.bounded(2, 6);
    }
}

void Appareil::Planifier(const QByteArray &octets, qint64 du)
{
    if (m_maitre < 0)
        return;
    // Due times never decrease, so a piece with a short delay never overtakes one queued earlier
    // with a longer delay. For example, an echo planned for 10 ms behind a reply due at 300 ms
    // also goes out at 300 ms.
    du = qMax(du, m_dernier_du);
    m_dernier_du = du;
    m_file.emplace_back(du, octets);
    // Tries at once, so a piece that is already due is written without waiting for the timer.
    Vider();
}

void Appareil::Vider()
{
    if (m_maitre < 0)
        return;
    const qint64 maintenant = m_horloge.elapsed();
    // Pieces due now go in separate writes, so the program reads them as separate chunks
    // whenever time passes between them.
    while (!m_file.empty() && m_file.front().first <= maintenant && m_sortie.isEmpty()) {
        m_sortie = m_file.front().second;
        m_file.pop_front();
        const ssize_t n = ::write(m_maitre, m_sortie.constData(), size_t(m_sortie.size()));
        if (n > 0)
            m_sortie.remove(0, int(n));
    }
    // Retries the leftover bytes of a partial write; whatever remains waits for the write
    // notifier.
    if (!m_sortie.isEmpty()) {
        const ssize_t n = ::write(m_maitre, m_sortie.constData(), size_t(m_sortie.size()));
        if (n > 0)
            m_sortie.remove(0, int(n));
    }
    // When nothing is left over, the timer is armed for the earliest queued piece. Its delay is
    // clamped at zero, so a piece already overdue is tried on the next timer event.
    m_ecriture->setEnabled(!m_sortie.isEmpty());
    if (m_sortie.isEmpty() && !m_file.empty())
        m_minuterie.start(int(qMax<qint64>(0, m_file.front().first - maintenant)));
}
