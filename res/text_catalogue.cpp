/*
 * Holds every text as a number paired with a UTF-8 string in one constant array, and finds a text
 * by binary search. The array must stay sorted by number, because lower_bound relies on that
 * order. If two entries share a number, only the first is ever returned. Texts come in pairs on an
 * even base, so adding or removing a text means keeping its pair together and its place in the
 * order.
 */
#include "res/text_catalogue.h"

#include <algorithm>
#include <iterator>

namespace {

// One catalogue line: the lookup number and its text.
struct Entry {
    // Each pair shares an even base. For example, 220 is the French introduction and 221 is its
    // English text.
    unsigned number;
    // This points to a string literal, so a pointer returned by CatalogueText stays valid for the
    // whole run. Several texts contain printf-style fields such as %s, %u and %lu, and some
    // contain \n line breaks. Both are left for the caller to fill in and show.
    const char* text;
};

// Sorted by number. French under the even identifier, English under the next.
constexpr Entry kCatalogue[] = {
    {100, "Quitter"},
    {101, "Exit"},
    {110, "Télécharger"},
    {111, "Download"},
    {140, "Transferts actifs"},
    {141, "Active transfers"},
    {150, "Log de l'activité du Tavrin"},
    {151, "Tavrin Activity Log"},
    {160, "Fermer Tavrin"},
    {161, "Exit Tavrin"},
    {170, "Commencer le chargement du firware"},
    {171, "Start firmware downloading"},
    {180, "Nom du logiciel"},
    {181, "Firmware name"},
    {190, "Adresse IP"},
    {191, "IP address"},
    {200, "Effectué"},
    {201, "Downloaded"},
    {210, "Taille totale"},
    {211, "Total size"},
    {220, "Cet utilitaire vous permet de recharger le logiciel de votre Moravel.\nVeuillez connecter votre "
          "Moravel à votre ordinateur à l'aide du câble Ethernet et appuyez sur \"Télécharger\"."},
    {221, "This utility allows you to load the firmware of your Moravel.\nPlease connect your Moravel to "
          "your computer using the Ethernet cable then click on \"Download\"."},
    {230, "N'effectuez aucune opération durant le transfert du fichier,\ncela risquerait d'endommager votre "
          "Moravel."},
    {231, "Do not perform any action before the end of the file transfer,\nthis might cause severe damage to "
          "your Moravel."},
    {240, "Fichier en cours de transfert. Etes-vous sûr de vouloir quitter?"},
    {241, "File transmission is currently in progress. Are you sure you want to exit?"},
    {300, "%lu"},
    {301, "%lu"},
    {310, "Echec d'initialisation des sockets Windows"},
    {311, "Windows sockets initialization failed."},
    {320, "Démarrage du Tavrin"},
    {321, "Tavrin started"},
    {330, "Initialisation de la connexion."},
    {331, "Connection initialization."},
    {340, "Erreur d'aquittement des connexions entrantes"},
    {341, "Error accepting incoming connection"},
    {350, "Chargement de %s sur votre Moravel (%s)"},
    {351, "Downloading %s in your Moravel (%s)"},
    {360, "Demande de connexion : opcode incorrect"},
    {361, "Invalid opcode in initial connection request"},
    {370, "Echec dans l'envoie de paquets UDP"},
    {371, "UDP packet send failed"},
    {380, "Xfer socket erreur"},
    {381, "Error on xfer socket"},
    {390, "Xfer socket erreur"},
    {391, "Error on xfer socket"},
    {400, "Echec dans la réception de paquets UDP"},
    {401, "UDP packet receive failed"},
    {410, "Source inconnue"},
    {411, "Packet from unexpected source"},
    {420, ">> %u: %s"},
    {421, ">> %u: %s"},
    {430, "TFTP:%u: %s"},
    {431, "TFTP:%u: %s"},
    {440, "Opcode incorrect (%u) pendant la réception"},
    {441, "Invalid opcode (%u) during transfer received"},
    {450, "Le transfert de %s s'est terminé avec succès"},
    {451, "Transfer of %s has successfully completed"},
    {460, "Transmission de %s : délais dépassé"},
    {461, "Transmission of %s is timed out"},
    {470, "Transfert de %s interrompu"},
    {471, "Transfer of %s was aborted"},
    {530, "Transfert annulé"},
    {531, "Transfer canceled"},
    {540, "Echec de chargement de %s"},
    {541, "Failed to load %s"},
    {550, "Echec de connexion"},
    {551, "Failed to connect"},
    {560, "Erreur de détection des connexions entrantes"},
    {561, "Error listening for incoming connections"},
    {570, "Violation d'accès"},
    {571, "Access violation"},
    {580, "Fichier introuvable"},
    {581, "File not found"},
    {590, "Repertoire plein"},
    {591, "Directory is full"},
    {600, "Violation de partage"},
    {601, "Sharing violation"},
    {610, "Disque plein"},
    {611, "Disk full"},
    {620, "Erreur indéfinie"},
    {621, "Undefined error"},
    {630, "Taille des blocks invalide"},
    {631, "Invalid block size"},
    {640, "Timeout incorrect"},
    {641, "Invalid timeout"},
    {650, "Fichier trop gros"},
    {651, "File is too big"},
    {660, "Ouverture du fichier ini impossible."},
    {661, "Failed to open ini file."},
    {670, "Fichier ini invalide."},
    {671, "Invalid ini file."},
    {680, "Erreur de connexion."},
    {681, "Connection error."},
    {690, "Le transfert s'est terminé avec succès. Vous pouvez quitter l'application.\nVeuillez redémarrer "
          "votre Moravel pour que la nouvelle version du logiciel soit prise en compte."},
    {691, "Transfer has successfully completed. You can quit the application.\n Please restart your Moravel "
          "to run the new software version."},
    {700, "Echec lors de la création du socket. Le port doit être utilisé par une autre application."},
    {701, "Failed to create listening socket. The port may be in use by another application."},
    {710, "Cette version de programme ne peut pas mettre à jour votre moravel.\nVeuillez utiliser à la place "
          "le programme \"%s\".\n\nCe programme sera automatiquement lancé quand vous cliquerez su OK."},
    {711, "The version of this program cannot upgrade your moravel.\nPlease use instead the program "
          "\"%s\"\n\nThis program will be automatically launched when you click on OK."},
    {720, "Il n'est pas possible de lire la version de votre moravel."},
    {721, "It is not possible to get the version of your moravel."},
};

} // namespace

// Numbers between pairs, such as 102 or 730, and numbers past the last entry give null.
const char* CatalogueText(unsigned number) {
    // lower_bound finds the first entry whose number is not below the one asked for. For 105 that
    // entry is 110.
    const auto it = std::lower_bound(std::begin(kCatalogue), std::end(kCatalogue), number,
                                     [](const Entry& e, unsigned n) { return e.number < n; });
    // The entry found must match exactly. 105 lands on 110 and returns null, while 111 returns its
    // own text. A number past the last entry, such as 800, ends at std::end and also gives null.
    return it != std::end(kCatalogue) && it->number == number ? it->text : nullptr;
}
