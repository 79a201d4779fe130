/*
 * Shows the shop's serial ports as a read-only table: the constructor fixes the seven headers in
 * Colonne order, and Afficher rewrites every row from a list of found phones and each operator's
 * assigned COM number.
 */
#include "settings/ui/table_telephones.h"

#include <QHeaderView>

Table_Telephones::Table_Telephones(QWidget *parent)
    : QTableWidget(0, Nb_Colonnes, parent)
{
    setObjectName(QStringLiteral("Table_Telephones"));
    setHorizontalHeaderLabels({QStringLiteral("Port"), QStringLiteral("Nom stable"), QStringLiteral("Périphérique"),
                               QStringLiteral("Fabricant / modèle"), QStringLiteral("Répond à AT"),
                               QStringLiteral("SIM"), QStringLiteral("Affecté à")});
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setWordWrap(false);
}

void Table_Telephones::Afficher(const QList<Telephone_Trouve> &telephones, const Par_Operateur<int> &affectation)
{
    // Setting the row count to the list size drops leftover rows from an earlier call, and every
    // cell is then replaced.
    setRowCount(int(telephones.size()));
    for (int i = 0; i < telephones.size(); ++i) {
        const Telephone_Trouve &t = telephones[i];
        QStringList operateurs;
        // Each operator whose assigned COM equals this port is listed, so two operators sharing a
        // port both appear, joined by ", ".
        for (Operateur op : Tous_Les_Operateurs)
            if (affectation[op] == t.Port.Com)
                operateurs << Nom_Operateur(op);
        QString modele = t.Port.Fabricant;
        // The model is added only when the maker text lacks it. Maker "ABC Modem" with model
        // "Modem" stays as is, and with model "Z1" it becomes "ABC Modem Z1".
        if (!t.Port.Modele.isEmpty() && !modele.contains(t.Port.Modele))
            modele += (modele.isEmpty() ? QString() : QStringLiteral(" ")) + t.Port.Modele;
        // A stable name equal to the kernel's name adds nothing, so it is blanked and shown as
        // "(aucun)".
        const QString stable = t.Port.Peripherique == t.Port.Noyau ? QString() : t.Port.Peripherique;
        // "by-path/pci-…-usb-0:2:1.0-port0": the folder tells the kind of name; the tooltip has it all.
        const QString court = stable.section(QLatin1Char('/'), -2);
        // The texts follow the Colonne enum, so index c matches column c.
        const QString textes[Nb_Colonnes] = {QStringLiteral("COM") + QString::number(t.Port.Com),
                                             stable.isEmpty() ? QStringLiteral("(aucun)") : court,
                                             t.Port.Noyau,
                                             modele,
                                             Texte_Repond_AT(t),
                                             Texte_Sim(t),
                                             operateurs.join(QStringLiteral(", "))};
        for (int c = 0; c < Nb_Colonnes; ++c) {
            auto *item = new QTableWidgetItem(textes[c]);
            // Only the stable-name column's tooltip shows the full path. Every other cell repeats
            // its own text.
            item->setToolTip(c == Nom_Stable && !stable.isEmpty() ? stable : textes[c]);
            setItem(i, c, item);
        }
    }
    resizeColumnsToContents();
}
