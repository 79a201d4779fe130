#include "accounts/import_clients.h"

#include "accounts/comptes_clients.h"
#include "accounts/versements_comptes.h"
#include "commun/numero_saisie.h"
#include "storage/sql.h"
#include "tableur/classeur_lu.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// A run of digits as a number: its leading zero put back when it was lost.
QString avec_zero(const QString &chiffres)
{
    return chiffres.startsWith(QLatin1Char('0')) ? chiffres : QStringLiteral("0") + chiffres;
}

// A run of whole numbers written together ("06612345670771234567", or without their zeros):
// cut into ten-digit numbers, each taking back a lost leading zero. False when a rest remains,
// then nothing is cut: a number with extra digits is never made into another one.
bool couper_exactement(const QString &chiffres, QStringList &morceaux)
{
    QStringList r;
    QString courant;
    for (const QChar c : avec_zero(chiffres)) {
        if (courant.size() == 10) {
            r << courant;
            courant = c == QLatin1Char('0') ? QString(c) : QStringLiteral("0") + c;
        } else {
            courant += c;
        }
    }
    if (courant.size() != 10)
        return false;
    r << courant;
    for (const QString &n : std::as_const(r))
        if (!Numero_Telephone_Valide(n))
            return false;
    morceaux = r;
    return true;
}

// A run written with the country code, its "+" lost by the spreadsheet (213661234567, or
// 2130661234567): the national number.
QString sans_indicatif(const QString &groupe)
{
    if (!groupe.startsWith(QLatin1String("213")) || groupe.size() < 11)
        return groupe;
    QString reste = groupe.mid(3);
    if (reste.startsWith(QLatin1Char('0')))
        reste.remove(0, 1);
    const QString national = QStringLiteral("0") + reste;
    return (reste.size() == 8 || reste.size() == 9) && Numero_Telephone_Valide(national) ? national : groupe;
}

// Digit groups separated only by spaces, dots, hyphens or brackets: one piece of the cell.
// Consecutive groups make one number ("06 61 23 45 67") as long as they fit in ten digits.
void lire_segment(const QString &segment, Numeros_Normalises &r)
{
    static const QRegularExpression groupes(QStringLiteral("[0-9]+"));
    QString acc;
    QStringList lus;
    int dernierCompose = -1; // a number just read from several groups, in r.Numeros
    QString lusCompose;
    auto vider = [&] {
        if (acc.isEmpty())
            return;
        const QString numero = avec_zero(acc);
        const QString lu = lus.join(QLatin1Char(' '));
        const bool compose = lus.size() > 1;
        int garde = -1;
        QString gardeLu;
        QStringList morceaux;
        if (Numero_Telephone_Valide(numero)) {
            r.Numeros << numero;
            if (compose) {
                garde = int(r.Numeros.size()) - 1;
                gardeLu = lu;
            }
        } else if (numero.size() > 10) {
            if (!compose && couper_exactement(acc, morceaux))
                r.Numeros << morceaux;
            else
                r.Chiffres_En_Trop << lu;
        } else if (dernierCompose >= 0) {
            // Digits following a number typed in groups: that number has extra digits.
            r.Numeros.removeAt(dernierCompose);
            r.Chiffres_En_Trop << lusCompose + QLatin1Char(' ') + lu;
        } else {
            r.Rejets << lu;
        }
        dernierCompose = garde;
        lusCompose = gardeLu;
        acc.clear();
        lus.clear();
    };
    for (auto it = groupes.globalMatch(segment); it.hasNext();) {
        const QString g = sans_indicatif(it.next().captured());
        if (!acc.isEmpty() && avec_zero(acc + g).size() > 10)
            vider();
        acc += g;
        lus << g;
        if (avec_zero(acc).size() >= 10)
            vider();
    }
    vider();
}

// The list ends at the first row without a name and without a number, whatever else it holds
// (a "FIN" in column A, a total in column D).
bool fin_de_liste(const Feuille_Lue &feuille, int ligne)
{
    return feuille.Cellule(ligne, 2).trimmed().isEmpty() && feuille.Cellule(ligne, 3).trimmed().isEmpty();
}

bool ligne_vide(const Feuille_Lue &feuille, int ligne)
{
    for (const QString &cellule : feuille.Lignes.at(ligne - 1))
        if (!cellule.trimmed().isEmpty())
            return false;
    return true;
}

} // namespace

Numeros_Normalises Normaliser_Numero(const QString &texte)
{
    // An international prefix, with or without the national zero after it, stands for that zero.
    QString t = texte;
    static const QRegularExpression indicatif(QStringLiteral("(\\+|\\b00)\\s*213[\\s.\\-]*(\\(0\\)|0)?"));
    t.replace(indicatif, QStringLiteral("0"));
    // Anything but digits and the separators found inside a number ends a piece: "/", ",",
    // ";", a line break, a word.
    static const QRegularExpression pieces(QStringLiteral("[^0-9 .\\-()\\x{00A0}]+"));
    Numeros_Normalises brut;
    for (const QString &segment : t.split(pieces, Qt::SkipEmptyParts))
        lire_segment(segment, brut);

    Numeros_Normalises r = brut;
    r.Numeros.clear();
    for (const QString &n : std::as_const(brut.Numeros))
        if (!r.Numeros.contains(n))
            r.Numeros << n;
    return r;
}

QString Bilan_Import::Texte() const
{
    QString t = Interrompue ? QStringLiteral("Importation interrompue.\n\n") : QStringLiteral("Importation terminée.\n\n");
    t += QStringLiteral("Lignes lues: %1\n").arg(Lues);
    t += QStringLiteral("Lignes enregistrées: %1 (%2 nouveau(x) client(s), %3 numéro(s) ajouté(s))\n")
             .arg(Enregistrees)
             .arg(Clients_Crees)
             .arg(Numeros_Ajoutes);
    if (Rattachees > 0)
        t += QStringLiteral("Lignes ajoutées à un client du même nom déjà enregistré: %1 (voir les remarques)\n")
                 .arg(Rattachees);
    t += QStringLiteral("Lignes refusées: %1\n").arg(Refusees);
    if (Non_Lues > 0)
        t += QStringLiteral("Lignes non lues sous la fin de la liste (après la première ligne sans nom ni numéro): %1\n")
                 .arg(Non_Lues);
    if (!Motifs.isEmpty()) {
        t += QStringLiteral("\n");
        const int montres = 15;
        t += QStringList(Motifs.mid(0, montres)).join(QLatin1Char('\n'));
        if (Motifs.size() > montres)
            t += QStringLiteral("\n... et %1 autre(s) remarque(s) (voir les détails)").arg(Motifs.size() - montres);
    }
    return t;
}

void Import_Clients::Importer_Ligne(int ligne, const QString &nomLu, const QString &numerosLus, Bilan_Import &bilan,
                                    const QString &cleLue)
{
    const QString nom = nomLu.simplified().toUpper();
    if (nom.isEmpty() && numerosLus.trimmed().isEmpty())
        return; // Importer ends the list at such a row
    ++bilan.Lues;
    const QString prefixe = QStringLiteral("Ligne %1: ").arg(ligne);
    auto refuser = [&](const QString &motif) {
        ++bilan.Refusees;
        bilan.Motifs << prefixe + motif;
    };
    if (nom.isEmpty())
        return refuser(QStringLiteral("le nom est vide."));
    if (nom.contains(Nom_Passager))
        return refuser(QStringLiteral("le nom « %1 » contient le mot PASSAGER.").arg(nom));
    if (nom.size() > Longueur_Nom_Client)
        return refuser(QStringLiteral("le nom dépasse %1 caractères.").arg(Longueur_Nom_Client));
    const Numeros_Normalises n = Normaliser_Numero(numerosLus);
    QStringList ignores;
    for (const QString &rejet : n.Chiffres_En_Trop)
        ignores << QStringLiteral("« %1 » a des chiffres en trop").arg(rejet);
    for (const QString &rejet : n.Rejets)
        ignores << QStringLiteral("« %1 » n'est pas un numéro valide").arg(rejet);
    if (n.Numeros.isEmpty()) {
        if (numerosLus.trimmed().isEmpty())
            return refuser(QStringLiteral("aucun numéro pour « %1 ».").arg(nom));
        if (!n.Chiffres_En_Trop.isEmpty())
            return refuser(QStringLiteral("aucun numéro valide pour « %1 »: %2.").arg(nom, ignores.join(QStringLiteral("; "))));
        return refuser(QStringLiteral("aucun numéro valide pour « %1 » (« %2 »).").arg(nom, numerosLus.simplified()));
    }

    QString erreur;
    Transaction_Compte t(m_db, &erreur);
    bool cree = false;
    int ajoutes = 0, dejaLa = 0;
    auto echec = [&] { return refuser(erreur); };
    if (!t.Ouverte())
        return echec();
    bool ok = false;
    QSqlQuery q = Executer_Requete(m_db, QStringLiteral("SELECT Client_ID FROM client_table WHERE Nom=? ORDER BY Client_ID LIMIT 1"),
                                   {nom}, &erreur, &ok);
    if (!ok)
        return echec();
    int id = q.next() ? q.value(0).toInt() : 0;
    if (id == 0) {
        id = Nouvelle_Ligne(m_db, QStringLiteral("client_table"), QStringLiteral("Client_ID"), &erreur);
        if (id <= 0 || !Executer_SQL(m_db, QStringLiteral("UPDATE client_table SET Nom=?, Credit=0 WHERE Client_ID=?"),
                                     {nom, id}, &erreur))
            return echec();
        cree = true;
    }
    for (const QString &numero : n.Numeros) {
        QSqlQuery p = Executer_Requete(
            m_db,
            QStringLiteral("SELECT c.Client_ID, c.Nom FROM client_numero_table n LEFT JOIN client_table c "
                           "ON c.Client_ID=n.Client_ID WHERE n.Numero_Tel=?"),
            {numero}, &erreur, &ok);
        if (!ok)
            return echec();
        if (p.next()) {
            if (p.value(0).toInt() == id)
                ++dejaLa;
            else
                ignores << QStringLiteral("le numéro %1 appartient déjà à « %2 »").arg(numero, p.value(1).toString());
            continue;
        }
        if (!Executer_SQL(m_db, QStringLiteral("INSERT INTO client_numero_table (Client_ID, Numero_Tel) VALUES (?, ?)"),
                          {id, numero}, &erreur))
            return echec();
        ++ajoutes;
    }
    if (ajoutes == 0 && dejaLa == 0) // nothing of the row can be kept: no client without his number
        return refuser(QStringLiteral("« %1 »: %2.").arg(nom, ignores.join(QStringLiteral("; "))));
    if (!t.Valider(&erreur))
        return echec();
    ++bilan.Enregistrees;
    bilan.Numeros_Ajoutes += ajoutes;
    const QString cle = cleLue.trimmed();
    if (cree) {
        ++bilan.Clients_Crees;
        m_vus.insert(id, {ligne, cle, true});
    } else {
        // The same name is not always the same person: say which rows joined a client.
        const auto vu = m_vus.constFind(id);
        const bool suite = vu != m_vus.cend() && !cle.isEmpty() && vu->Cle == cle;
        if (!suite) {
            ++bilan.Rattachees;
            const bool ceFichier = vu != m_vus.cend() && vu->Cree;
            QString texte;
            if (ajoutes > 0)
                texte = ceFichier ? QStringLiteral("numéro(s) ajouté(s) au client « %1 » créé à la ligne %2 (même nom).")
                                        .arg(nom).arg(vu->Ligne)
                                  : QStringLiteral("numéro(s) ajouté(s) au client « %1 » déjà enregistré (même nom).").arg(nom);
            else
                texte = ceFichier ? QStringLiteral("« %1 »: mêmes numéros qu'à la ligne %2, rien d'ajouté.").arg(nom).arg(vu->Ligne)
                                  : QStringLiteral("le client « %1 » déjà enregistré a déjà ce(s) numéro(s), rien d'ajouté.")
                                        .arg(nom);
            bilan.Motifs << prefixe + texte;
        }
        if (vu == m_vus.cend())
            m_vus.insert(id, {ligne, cle, false});
    }
    for (const QString &i : std::as_const(ignores))
        bilan.Motifs << prefixe + i + QStringLiteral(" (ignoré).");
}

Bilan_Import Import_Clients::Importer(const Feuille_Lue &feuille,
                                      const std::function<bool(int, int)> &progression)
{
    Bilan_Import bilan;
    m_vus.clear();
    const int derniere = feuille.Nombre_Lignes();
    const int total = qMax(0, derniere - 1);
    for (int ligne = 2; ligne <= derniere; ++ligne) {
        if (fin_de_liste(feuille, ligne)) {
            for (int suite = ligne + 1; suite <= derniere; ++suite)
                if (!ligne_vide(feuille, suite))
                    ++bilan.Non_Lues;
            break;
        }
        Importer_Ligne(ligne, feuille.Cellule(ligne, 2), feuille.Cellule(ligne, 3), bilan, feuille.Cellule(ligne, 1));
        if (progression && !progression(ligne - 1, total) && ligne < derniere) {
            bilan.Interrompue = true;
            break;
        }
    }
    return bilan;
}
