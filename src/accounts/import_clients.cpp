#include "accounts/import_clients.h"

#include "accounts/comptes_clients.h"
#include "accounts/versements_comptes.h"
#include "storage/erreur_base.h"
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

// A run longer than one number: cut into ten-digit numbers, each new one taking back a lost
// leading zero; a short rest is rejected.
void couper(const QString &chiffres, Numeros_Normalises &r)
{
    QString courant;
    for (const QChar c : avec_zero(chiffres)) {
        if (courant.size() == 10) {
            r.Numeros << courant;
            courant = c == QLatin1Char('0') ? QString(c) : QStringLiteral("0") + c;
        } else {
            courant += c;
        }
    }
    if (courant.size() == 10)
        r.Numeros << courant;
    else if (!courant.isEmpty())
        r.Rejets << courant;
}

} // namespace

bool Numero_Mobile_Algerien(const QString &numero)
{
    static const QRegularExpression re(QStringLiteral("^0[567][0-9]{8}$"));
    return re.match(numero).hasMatch();
}

Numeros_Normalises Normaliser_Numero(const QString &texte)
{
    Numeros_Normalises brut;
    // An international prefix stands for the leading zero.
    QString t = texte;
    t.replace(QRegularExpression(QStringLiteral("(\\+|\\b00)\\s*213\\s*")), QStringLiteral("0"));
    // Digit groups, whatever separates them; consecutive groups make one number ("06 61 23 45 67")
    // as long as they fit in ten digits.
    static const QRegularExpression groupes(QStringLiteral("[0-9]+"));
    QString acc;
    auto vider = [&] {
        if (!acc.isEmpty())
            couper(acc, brut);
        acc.clear();
    };
    for (auto it = groupes.globalMatch(t); it.hasNext();) {
        const QString g = it.next().captured();
        if (!acc.isEmpty() && avec_zero(acc + g).size() > 10)
            vider();
        acc += g;
        if (avec_zero(acc).size() >= 10)
            vider();
    }
    vider();

    Numeros_Normalises r;
    r.Rejets = brut.Rejets;
    for (const QString &n : std::as_const(brut.Numeros)) {
        if (!Numero_Mobile_Algerien(n))
            r.Rejets << n;
        else if (!r.Numeros.contains(n))
            r.Numeros << n;
    }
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
    t += QStringLiteral("Lignes refusées: %1\n").arg(Refusees);
    if (Vides > 0)
        t += QStringLiteral("Lignes vides ignorées: %1\n").arg(Vides);
    if (!Motifs.isEmpty()) {
        t += QStringLiteral("\n");
        const int montres = 15;
        t += QStringList(Motifs.mid(0, montres)).join(QLatin1Char('\n'));
        if (Motifs.size() > montres)
            t += QStringLiteral("\n... et %1 autre(s) remarque(s) (voir les détails)").arg(Motifs.size() - montres);
    }
    return t;
}

void Import_Clients::Importer_Ligne(int ligne, const QString &nomLu, const QString &numerosLus, Bilan_Import &bilan)
{
    const QString nom = nomLu.simplified().toUpper();
    if (nom.isEmpty() && numerosLus.trimmed().isEmpty()) {
        ++bilan.Vides;
        return;
    }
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
    for (const QString &rejet : n.Rejets)
        ignores << QStringLiteral("« %1 » n'est pas un numéro de mobile valide").arg(rejet);
    if (n.Numeros.isEmpty())
        return refuser(numerosLus.trimmed().isEmpty()
                           ? QStringLiteral("aucun numéro pour « %1 ».").arg(nom)
                           : QStringLiteral("aucun numéro de mobile valide pour « %1 » (« %2 »).")
                                 .arg(nom, numerosLus.simplified()));

    QString erreur;
    Transaction_Compte t(m_db, &erreur);
    bool cree = false;
    int ajoutes = 0, dejaLa = 0;
    auto echec = [&] { return refuser(Message_Erreur_Base(erreur)); };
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
    if (cree)
        ++bilan.Clients_Crees;
    for (const QString &i : std::as_const(ignores))
        bilan.Motifs << prefixe + i + QStringLiteral(" (ignoré).");
}

Bilan_Import Import_Clients::Importer(const Feuille_Lue &feuille,
                                      const std::function<bool(int, int)> &progression)
{
    Bilan_Import bilan;
    const int derniere = feuille.Nombre_Lignes();
    const int total = qMax(0, derniere - 1);
    for (int ligne = 2; ligne <= derniere; ++ligne) {
        Importer_Ligne(ligne, feuille.Cellule(ligne, 2), feuille.Cellule(ligne, 3), bilan);
        if (progression && !progression(ligne - 1, total) && ligne < derniere) {
            bilan.Interrompue = true;
            break;
        }
    }
    return bilan;
}
