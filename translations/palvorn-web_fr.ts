<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>WebPage</name>
    <message>
        <source>Loading…</source>
        <translation>Chargement…</translation>
    </message>
    <message>
        <source>Poses</source>
        <translation>Poses</translation>
    </message>
    <message>
        <source>The sprite as it will be packed</source>
        <translation>Le sprite tel qu&apos;il sera compacté</translation>
    </message>
    <message>
        <source>Drop, paste or browse a picture</source>
        <translation>Déposez, collez ou parcourez une image</translation>
    </message>
    <message>
        <source>Size and shape</source>
        <translation>Taille et forme</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>The calculator screen</source>
        <translation>L&apos;écran de la calculatrice</translation>
    </message>
    <message>
        <source>Pace</source>
        <translation>Vitesse</translation>
    </message>
    <message>
        <source>Conversion</source>
        <translation>Conversion</translation>
    </message>
    <message>
        <source>Copy from another step</source>
        <translation>Copier depuis une autre étape</translation>
    </message>
    <message>
        <source>No sprite in this step to save</source>
        <translation>Aucun sprite à enregistrer dans cette étape</translation>
    </message>
    <message>
        <source>Wizard</source>
        <translation>Assistant</translation>
    </message>
    <message>
        <source>Take the sprite from the clipboard</source>
        <translation>Prendre le sprite dans le presse-papiers</translation>
    </message>
    <message>
        <source>Undo %1 (Ctrl+Z)</source>
        <translation>Défaire %1 (Ctrl+Z)</translation>
    </message>
    <message>
        <source>Redo %1 (Ctrl+Shift+Z, Ctrl+Y)</source>
        <translation>Refaire %1 (Ctrl+Shift+Z, Ctrl+Y)</translation>
    </message>
    <message>
        <source>Drop the picture to take it into this step</source>
        <translation>Déposez l&apos;image pour la prendre dans cette étape</translation>
    </message>
    <message>
        <source>Choose Folder...</source>
        <translation>Choisir un dossier...</translation>
    </message>
    <message>
        <source>Enemies go to: your downloads</source>
        <translation>Les ennemis vont dans : vos téléchargements</translation>
    </message>
    <message>
        <source>Wrote %1 in %2</source>
        <translation>Écrit : %1 dans %2</translation>
    </message>
    <message>
        <source>Wrote %1 to your downloads</source>
        <translation>Écrit : %1 dans vos téléchargements</translation>
    </message>
    <message>
        <source>Built %1 (%2 bytes) to your downloads</source>
        <translation>%1 construit (%2 octets) dans vos téléchargements</translation>
    </message>
    <message>
        <source>The files could not be written to the folder %1: %2. They are downloaded instead.</source>
        <translation>Les fichiers n&apos;ont pas pu être écrits dans le dossier %1 : %2. Ils sont téléchargés à la place.</translation>
    </message>
    <message>
        <source>What to export</source>
        <translation>Ce qu&apos;il faut exporter</translation>
    </message>
    <message>
        <source>This browser cannot reach a calculator (it has no WebUSB): send from Chrome, Edge or Opera, or send the downloaded NAME.8XP with the desktop program.</source>
        <translation>Ce navigateur ne peut pas atteindre une calculatrice (il n&apos;a pas WebUSB) : envoyez depuis Chrome, Edge ou Opera, ou envoyez le NOM.8XP téléchargé avec le programme de bureau.</translation>
    </message>
    <message>
        <source>This browser cannot reach a calculator (it has no WebUSB): send from Chrome, Edge or Opera, or send the downloaded NAME.8XP with TI Connect CE, TI&apos;s program.</source>
        <translation>Ce navigateur ne peut pas atteindre une calculatrice (il n&apos;a pas WebUSB) : envoyez depuis Chrome, Edge ou Opera, ou envoyez le NOM.8XP téléchargé avec TI Connect CE, le programme de TI.</translation>
    </message>
    <message>
        <source>The %1 could not be opened: on Windows TI&apos;s own driver holds it. Send the downloaded file with TI Connect CE, TI&apos;s program; or have an administrator give the calculator the WinUSB driver, and this page sends.</source>
        <translation>La %1 n&apos;a pas pu être ouverte : sous Windows, le pilote de TI la retient. Envoyez le fichier téléchargé avec TI Connect CE, le programme de TI ; ou faites installer par un administrateur le pilote WinUSB pour la calculatrice, et cette page enverra.</translation>
    </message>
    <message>
        <source>Sending failed: %1</source>
        <translation>Échec de l&apos;envoi : %1</translation>
    </message>
    <message>
        <source>The work kept from the last visit could not be restored: %1.</source>
        <translation>Le travail gardé de la dernière visite n&apos;a pas pu être rétabli : %1.</translation>
    </message>
    <message>
        <source>Something went wrong inside the page: </source>
        <translation>Une erreur s&apos;est produite dans la page : </translation>
    </message>
    <message>
        <source>The page could not start: </source>
        <translation>La page n&apos;a pas pu démarrer : </translation>
    </message>
    <message>
        <source>This page needs JavaScript to make enemies.</source>
        <translation>Cette page a besoin de JavaScript pour créer des ennemis.</translation>
    </message>
</context>
</TS>
