// Where an exported workbook goes, on real Qt windows offscreen: the save dialog gives the name
// its extension and so asks before replacing a file of that name; after the writing, an opener
// that is missing or fails leads to a message saying where the file is.

#include "commun/ui/sortie_classeur.h"
#include "support/repondeur_modal.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool ecrire(const QString &chemin, const QByteArray &contenu)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(contenu) == contenu.size();
}

// The "where is the file" boxes on screen.
QList<QMessageBox *> boitesOuEst()
{
    QList<QMessageBox *> r;
    const QWidgetList fenetres = QApplication::topLevelWidgets();
    for (QWidget *w : fenetres)
        if (auto *b = qobject_cast<QMessageBox *>(w); b && b->objectName() == "Fichier_Enregistre" && b->isVisible())
            r << b;
    return r;
}

// Their texts, the boxes closed.
QStringList messagesOuEst()
{
    QStringList r;
    for (QMessageBox *b : boitesOuEst()) {
        r << b->text();
        b->close();
    }
    return r;
}

} // namespace

class TestSortieClasseur : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dossierProgramme;
    QTemporaryDir m_dir;

private Q_SLOTS:
    // The name typed without ".xlsx" is the existing workbook: the dialog itself asks.
    void dialogAsksBeforeReplacing()
    {
        const QString existant = m_dir.filePath("Liste.xlsx");
        QVERIFY(ecrire(existant, "ancien"));
        Sortie_Classeur sortie(m_dossierProgramme.path());
        QStringList ouverts;
        sortie.Ouvrir = [&](const QString &chemin) {
            ouverts << chemin;
            return true;
        };
        QStringList ecrits;
        auto ecrireClasseur = [&](const QString &chemin, QString *) {
            ecrits << chemin;
            return ecrire(chemin, "nouveau");
        };
        Repondeur_Modal r;
        bool resteOuvert = false;
        r.Pour("Choix_Classeur", [&](QDialog *d) {
            auto *nom = d->findChild<QLineEdit *>("fileNameEdit");
            QVERIFY(nom);
            nom->setText(m_dir.filePath("Liste"));
            QTest::keyClick(nom, Qt::Key_Return);
            resteOuvert = d->isVisible();
            if (resteOuvert)
                d->reject();
        });

        // "No": nothing written, the old workbook kept.
        r.Boutons << QMessageBox::No;
        QVERIFY(!sortie.Enregistrer(nullptr, "Liste des clients.xlsx", ecrireClasseur));
        QVERIFY(resteOuvert);
        QCOMPARE(r.Textes.size(), 1);
        QVERIFY2(r.Textes.first().contains("Liste.xlsx"), qPrintable(r.Textes.first()));
        QVERIFY(ecrits.isEmpty());
        QCOMPARE(lire(existant), QString("ancien"));

        // "Yes": replaced under its own name, then opened.
        r.Boutons << QMessageBox::Yes;
        QVERIFY(sortie.Enregistrer(nullptr, "Liste des clients.xlsx", ecrireClasseur));
        QVERIFY(!resteOuvert);
        QCOMPARE(r.Textes.size(), 2);
        QCOMPARE(ecrits, QStringList{existant});
        QCOMPARE(lire(existant), QString("nouveau"));
        QCOMPARE(ouverts, QStringList{existant});
        QVERIFY2(r.Inattendues.isEmpty(), qPrintable(r.Inattendues.join(',')));
    }

    // A chooser that does not add the extension: the question is asked here.
    void pathWithoutExtensionAsked()
    {
        const QString existant = m_dir.filePath("journal.xlsx");
        QVERIFY(ecrire(existant, "ancien"));
        Sortie_Classeur sortie(m_dossierProgramme.path());
        sortie.Choisir = [&](QWidget *, const QString &) { return m_dir.filePath("journal"); };
        sortie.Ouvrir = [](const QString &) { return true; };
        bool ecrit = false;
        Repondeur_Modal r;
        r.Boutons << QMessageBox::No;
        QVERIFY(!sortie.Enregistrer(nullptr, "export.xlsx", [&](const QString &, QString *) { return ecrit = true; }));
        QVERIFY(!ecrit);
        QCOMPARE(r.Textes.size(), 1);
        QVERIFY(r.Textes.first().contains("existe déjà"));
        QCOMPARE(lire(existant), QString("ancien"));
    }

    // The desktop's opener, really started: missing, failing, or taking the file.
    void openerNotShowingSaysWhere_data()
    {
        QTest::addColumn<QStringList>("commande");
        QTest::addColumn<QString>("raison"); // empty: nothing said
        QTest::newRow("opener missing") << QStringList{"korvane-ouvreur-absent"} << "n'a pas pu être lancé";
        QTest::newRow("opener fails") << QStringList{"false"} << "aucune application de ce poste n'a pu l'ouvrir";
        QTest::newRow("opener takes it") << QStringList{"true"} << QString();
    }

    void openerNotShowingSaysWhere()
    {
        QFETCH(QStringList, commande);
        QFETCH(QString, raison);
        QWidget principale;
        principale.show();
        const QString chemin = m_dir.filePath("Client ALI.xlsx");
        Sortie_Classeur sortie(m_dossierProgramme.path());
        sortie.Choisir = [&](QWidget *, const QString &) { return chemin; };
        sortie.Commande_Ouverture = commande;
        QVERIFY(sortie.Enregistrer(&principale, "Client ALI.xlsx",
                                   [](const QString &c, QString *) { return ecrire(c, "classeur"); }));
        if (raison.isEmpty()) {
            QTest::qWait(1500);
            QCOMPARE(messagesOuEst(), QStringList{});
            return;
        }
        QTRY_VERIFY(!boitesOuEst().isEmpty());
        const QStringList textes = messagesOuEst();
        QCOMPARE(textes.size(), 1);
        QVERIFY2(textes.first().contains(chemin), qPrintable(textes.first()));
        QVERIFY2(textes.first().contains(raison), qPrintable(textes.first()));
    }
};

QTEST_MAIN(TestSortieClasseur)
#include "tst_tableur_sortie.moc"
