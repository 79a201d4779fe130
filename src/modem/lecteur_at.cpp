/*
 * Turns each notification's bytes into text buffers and decides when they hold a complete reply.
 * Lire first lets the unsolicited filter split off unsolicited lines, then converts the rest and
 * appends it to one or two watched buffers. Ajouter strips the command's echo and the
 * parameter-list texts, and Limiter caps the size. Complete then judges m_lignes incrementally; on
 * a complete reply, the buffer named by Tampon is taken, upper-cased, and both buffers are
 * emptied. Reponse_Complete applies the same rule from scratch on a whole copy.
 */
#include "modem/lecteur_at.h"

#include "modem/ussd.h"
#include "modem/windows_1252.h"

namespace {

// Texts some devices print in their parameter lists; removed like the echo.
const QString Liste_CUSD_2 = QStringLiteral("+CUSD:<2> [,<>,<15>]");
const QString Liste_CUSD_1 = QStringLiteral("+CUSD:<1> [,<>,<15>]");

QString Convertir(const QByteArray &octets, const QString &fin_de_ligne)
{
    QString texte;
    texte.reserve(octets.size());
    for (char c : octets) {
        const quint8 o = quint8(c);
        // CR and LF each become fin_de_ligne, so a received CR LF becomes "\r\n\r\n" on Djezzy and
        // Ooredoo. Other bytes below 32 are dropped.
        if (o == 10 || o == 13)
            texte += fin_de_ligne;
        else if (o >= 32)
            texte += Caractere_Windows_1252(o);
    }
    return texte;
}

// Removes every occurrence of motif at or after debut, in one left-to-right pass.
bool Retirer(QString &texte, const QString &motif, int debut)
{
    if (motif.isEmpty())
        return false;
    bool retire = false;
    // After a removal the search resumes at i, not past it, because the following text has moved
    // to i. For example, "ATDATD" with motif "ATD" loses both copies.
    int i = texte.indexOf(motif, qMax(0, debut), Qt::CaseInsensitive);
    while (i >= 0) {
        texte.remove(i, motif.size());
        retire = true;
        i = texte.indexOf(motif, i, Qt::CaseInsensitive);
    }
    return retire;
}

// A line end after position debut.
bool Ligne_Finie(const QString &copie, int debut)
{
    // Either CR or LF counts, so a copy built with "\n" line ends works too.
    return copie.indexOf(QLatin1Char('\n'), debut) >= 0 || copie.indexOf(QLatin1Char('\r'), debut) >= 0;
}

const QLatin1String Entetes[] = {QLatin1String("+CUSD:0,\""), QLatin1String("+CUSD:1,\""), QLatin1String("+CUSD:2,\"")};
// Each "+CUSD:n,\"" header is 9 characters long, so the closing quote is searched for after the
// opening one.
constexpr int Longueur_Entete = 9;
const QLatin1String Rapports[] = {QLatin1String("+CBC:"), QLatin1String("+CSQ:"), QLatin1String("ERROR"),
                                  QLatin1String("+CMGS:")};

int Nombre_Rapports(Type_Lecteur type)
{
    // Mobilis also treats "+CMGS:" as a report; the other operators use only the first three.
    return type == Type_Lecteur::Mobilis ? 4 : 3;
}

} // namespace

QString Convertir_Morceau(const QByteArray &octets, Type_Lecteur type)
{
    return Convertir(octets, type == Type_Lecteur::Mobilis ? QString() : QStringLiteral("\r\n"));
}

QString Copie_De_Test(const QString &tampon)
{
    QString copie;
    copie.reserve(tampon.size());
    for (QChar c : tampon) {
        if (c == QLatin1Char(' '))
            continue;
        copie += (c.unicode() >= 'a' && c.unicode() <= 'z') ? QChar(char16_t(c.unicode() - 32)) : c;
    }
    return copie;
}

bool Reponse_Complete(const QString &copie, Type_Lecteur type)
{
    // USSD report: its header, the opening quote, the closing quote, then the end of that line.
    int entete = -1;
    for (const QLatin1String &e : Entetes) {
        const int i = copie.indexOf(e);
        // The earliest header wins, and the closing quote is the first quote after it.
        if (i >= 0 && (entete < 0 || i < entete))
            entete = i;
    }
    if (entete >= 0) {
        const int fermant = copie.indexOf(QLatin1Char('"'), entete + Longueur_Entete);
        if (fermant >= 0 && Ligne_Finie(copie, fermant + 1))
            return true;
    }
    for (int k = 0; k < Nombre_Rapports(type); ++k) {
        const int i = copie.indexOf(Rapports[k]);
        if (i >= 0 && Ligne_Finie(copie, i + Rapports[k].size()))
            return true;
    }
    return false;
}

// The rule of Reponse_Complete, searching only what was appended since the last call.
bool Lecteur_AT::Complete(Tampon_Surveille &t, Type_Lecteur type)
{
    Suivi_Completude &s = t.suivi;
    const QString &copie = t.copie;
    const int debut = s.verifie;
    s.verifie = copie.size();

    if (s.entete < 0) {
        for (const QLatin1String &e : Entetes) {
            // The search starts 8 characters before the new text, so a header split across two
            // notifications is still found.
            const int i = copie.indexOf(e, qMax(0, debut - Longueur_Entete + 1));
            if (i >= 0 && (s.entete < 0 || i < s.entete))
                s.entete = i;
        }
    }
    if (s.entete >= 0 && s.fermant < 0)
        s.fermant = copie.indexOf(QLatin1Char('"'), qMax(s.entete + Longueur_Entete, debut));
    // A line end before debut would already have returned true on an earlier call, so the search
    // starts at debut at the earliest.
    if (s.fermant >= 0 && Ligne_Finie(copie, qMax(s.fermant + 1, debut)))
        return true;

    if (s.fin_rapport < 0) {
        for (int k = 0; k < Nombre_Rapports(type); ++k) {
            const int i = copie.indexOf(Rapports[k], qMax(0, debut - int(Rapports[k].size()) + 1));
            // This keeps the end of the earliest report found, whatever its kind.
            if (i >= 0 && (s.fin_rapport < 0 || i + int(Rapports[k].size()) < s.fin_rapport))
                s.fin_rapport = i + int(Rapports[k].size());
        }
    }
    return s.fin_rapport >= 0 && Ligne_Finie(copie, qMax(s.fin_rapport, debut));
}

QStringList Lignes_Volet_Reponse(const QString &decode)
{
    QString texte = decode;
    // CR LF and lone CR both become LF before the split, so each break yields exactly one split.
    texte.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList gardees;
    for (const QString &ligne : texte.split(QLatin1Char('\n'))) {
        if (ligne.isEmpty() || ligne == QLatin1String("OK") || ligne.contains(QLatin1String("+CBC:"))
            || ligne.contains(QLatin1String("+CSQ:")))
            continue;
        gardees << ligne;
    }
    return gardees;
}

Lecteur_AT::Lecteur_AT(Type_Lecteur type)
    : m_type(type)
{
}

const QString &Lecteur_AT::Tampon() const
{
    // On Mobilis the reply is the buffer without line breaks; m_lignes serves only to judge
    // completeness.
    return m_type == Type_Lecteur::Mobilis ? m_sans_lignes.texte : m_lignes.texte;
}

void Lecteur_AT::Vider()
{
    m_lignes = Tampon_Surveille();
    m_sans_lignes = Tampon_Surveille();
}

void Lecteur_AT::Ajouter(Tampon_Surveille &t, const QString &morceau, const QString &commande)
{
    const int avant = t.texte.size();
    t.texte += morceau;
    t.copie += Copie_De_Test(morceau);

    int debut = 0;
    // If the last pass removed nothing and the command is the same, a match can only end in the
    // new text. Example: motif max(6, 20) = 20 with 100 characters before gives debut = 81.
    if (t.propre && commande == t.commande) {
        const int motif = qMax(commande.size(), Liste_CUSD_2.size());
        debut = avant - motif + 1;
    }
    t.commande = commande;
    // Each pass runs over what the one before left; after a removal, from the start.
    bool retire = Retirer(t.texte, commande, debut);
    retire = Retirer(t.texte, Liste_CUSD_2, retire ? 0 : debut) || retire;
    retire = Retirer(t.texte, Liste_CUSD_1, retire ? 0 : debut) || retire;
    // A removal can join two parts into a new echo, which the next notification removes.
    t.propre = !retire;
    // A removal shifts positions, so the copy is rebuilt and completeness tracking restarts from
    // zero.
    if (retire) {
        t.copie = Copie_De_Test(t.texte);
        t.suivi = Suivi_Completude();
    }
    Limiter(t);
}

void Lecteur_AT::Limiter(Tampon_Surveille &t)
{
    if (t.texte.size() <= Taille_Max_Tampon)
        return;
    // Trimming keeps the newest 6144 characters (8192 × 3/4), so the cut does not recur at once.
    // The copy and the tracking are rebuilt for the new text.
    t.texte = t.texte.right(Taille_Max_Tampon * 3 / 4);
    t.copie = Copie_De_Test(t.texte);
    t.suivi = Suivi_Completude();
}

Lecteur_AT::Resultat Lecteur_AT::Lire(const QByteArray &octets, const QString &derniere_commande)
{
    Resultat r;
    // The trace chunk is converted from every byte, unsolicited ones included; only f.octets feeds
    // the buffers.
    const Filtre_Non_Sollicites::Sortie f = m_filtre.Filtrer(octets, derniere_commande);
    for (const QByteArray &ligne : f.non_sollicites)
        r.non_sollicites << Convertir(ligne, QString());
    if (m_type == Type_Lecteur::Mobilis) {
        r.morceau = Convertir(octets, QString());
        // On Mobilis, m_lignes keeps "\n" for judging completeness, while m_sans_lignes becomes
        // the reply.
        Ajouter(m_lignes, Convertir(f.octets, QStringLiteral("\n")), derniere_commande);
        Ajouter(m_sans_lignes, Convertir(f.octets, QString()), derniere_commande);
    } else {
        r.morceau = Convertir(octets, QStringLiteral("\r\n"));
        Ajouter(m_lignes, Convertir(f.octets, QStringLiteral("\r\n")), derniere_commande);
    }

    if (Complete(m_lignes, m_type)) {
        r.complete = true;
        // The reply is taken before Vider clears both buffers.
        r.reponse = Majuscules_AZ(Tampon());
        Vider();
    }
    return r;
}
