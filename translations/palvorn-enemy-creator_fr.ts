<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>BattlePlayer</name>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Play the battle sketch on the screen</source>
        <translation>Jouer l&apos;aperçu du combat sur l&apos;écran</translation>
    </message>
    <message>
        <source>Pace of the battle sketch</source>
        <translation>Vitesse de l&apos;aperçu du combat</translation>
    </message>
    <message>
        <source>A sketch from the file&apos;s places, not the game itself.</source>
        <translation>Un aperçu d&apos;après les positions du fichier, pas le jeu lui-même.</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Battle sketch pace</source>
        <translation>Vitesse de l&apos;aperçu du combat</translation>
    </message>
</context>
<context>
    <name>ConversionControls</name>
    <message>
        <source>Keep background</source>
        <translation>Garder le fond</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Contour</translation>
    </message>
    <message>
        <source>Draw the whole picture; otherwise only the subject, framed, with the background clear</source>
        <translation>Dessiner toute l&apos;image ; sinon seulement le sujet, cadré, sur un fond vide</translation>
    </message>
    <message>
        <source>Only Auto finds the subject and its background</source>
        <translation>Seul Auto trouve le sujet et son fond</translation>
    </message>
    <message>
        <source>Set the pixels where the subject meets the background</source>
        <translation>Allumer les pixels où le sujet touche le fond</translation>
    </message>
    <message>
        <source>Only Auto outlines the subject</source>
        <translation>Seul Auto trace le contour du sujet</translation>
    </message>
    <message>
        <source>How much of the subject&apos;s inside is drawn dark</source>
        <translation>Quelle part de l&apos;intérieur du sujet est dessinée en sombre</translation>
    </message>
    <message>
        <source>Clear background</source>
        <translation>Fond vide</translation>
    </message>
    <message>
        <source>No outline</source>
        <translation>Sans contour</translation>
    </message>
    <message>
        <source>No picture to convert: this sprite was opened, drawn here, or taken from a picture too large to keep.</source>
        <translation>Aucune image à convertir : ce sprite a été ouvert, dessiné ici ou tiré d&apos;une image trop grande pour être gardée.</translation>
    </message>
    <message>
        <source>No picture to convert: take a picture into this step first.</source>
        <translation>Aucune image à convertir : prenez d&apos;abord une image pour cette étape.</translation>
    </message>
    <message>
        <source>Threshold: %1%</source>
        <translation>Seuil : %1 %</translation>
    </message>
    <message>
        <source>Scale: </source>
        <translation>Échelle : </translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Ajuster</translation>
    </message>
    <message>
        <source>Use for All Poses</source>
        <translation>Appliquer à toutes</translation>
    </message>
    <message>
        <source>How the picture becomes the sprite</source>
        <translation>Comment l&apos;image devient le sprite</translation>
    </message>
    <message>
        <source>How dark a pixel must be to be set, in percent of full brightness</source>
        <translation>À quel point un pixel doit être sombre pour être allumé, en pourcentage de la pleine luminosité</translation>
    </message>
    <message>
        <source>Exact black sets fully opaque pure black only: it has no threshold</source>
        <translation>Noir exact n&apos;allume que le noir pur entièrement opaque : il n&apos;a pas de seuil</translation>
    </message>
    <message>
        <source>The picture&apos;s size before it is converted, in percent of its own</source>
        <translation>La taille de l&apos;image avant sa conversion, en pourcentage de sa taille d&apos;origine</translation>
    </message>
    <message>
        <source>Even at %1 % this picture&apos;s sprite is over the limit of %2 bytes</source>
        <translation>Même à %1 %, le sprite de cette image dépasse la limite de %2 octets</translation>
    </message>
    <message>
        <source>The picture is at its fit already: %1 %</source>
        <translation>L&apos;image est déjà ajustée : %1 %</translation>
    </message>
    <message>
        <source>The largest scale at which the sprite fits into %1 bytes: %2 %</source>
        <translation>La plus grande échelle à laquelle le sprite tient en %1 octets : %2 %</translation>
    </message>
    <message>
        <source>Give every pose that has a picture this conversion, threshold and scale</source>
        <translation>Donner cette conversion, ce seuil et cette échelle à toutes les poses qui ont une image</translation>
    </message>
    <message>
        <source>Every other pose with a picture has this conversion already, or none has a picture</source>
        <translation>Toutes les autres poses avec une image ont déjà cette conversion, ou aucune n&apos;a d&apos;image</translation>
    </message>
    <message>
        <source>%1 for %2</source>
        <translation>%1 pour %2</translation>
    </message>
    <message>
        <source>Threshold %1% for %2</source>
        <translation>Seuil %1 % pour %2</translation>
    </message>
    <message>
        <source>Scale %1 % for %2</source>
        <translation>Échelle %1 % pour %2</translation>
    </message>
    <message>
        <source>This picture of %1 x %2 pixels is too large to fit: even at %3 % its sprite packs into more than %4 bytes. Crop it, or take a smaller picture.</source>
        <translation>Cette image de %1 x %2 pixels est trop grande pour être ajustée : même à %3 %, son sprite occupe plus de %4 octets. Recadrez-la ou prenez une image plus petite.</translation>
    </message>
    <message>
        <source>Fit %1 at %2 %</source>
        <translation>Ajuster %1 à %2 %</translation>
    </message>
    <message>
        <source>%1 for all poses</source>
        <translation>%1 pour toutes les poses</translation>
    </message>
    <message>
        <source>Conversion</source>
        <translation>Conversion</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Seuil</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Échelle</translation>
    </message>
</context>
<context>
    <name>CreateController</name>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>%1 holds another enemy. Replace it?

Folder: %2</source>
        <translation>%1 contient un autre ennemi. Le remplacer ?

Dossier : %2</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>EnemyModel</name>
    <message>
        <source>Undo</source>
        <translation>Défaire</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refaire</translation>
    </message>
    <message>
        <source>Open %1</source>
        <translation>Ouvrir %1</translation>
    </message>
    <message>
        <source>Undo: %1</source>
        <translation>Défaire : %1</translation>
    </message>
    <message>
        <source>Nothing to undo</source>
        <translation>Rien à défaire</translation>
    </message>
    <message>
        <source>Redo: %1</source>
        <translation>Refaire : %1</translation>
    </message>
    <message>
        <source>Nothing to redo</source>
        <translation>Rien à refaire</translation>
    </message>
</context>
<context>
    <name>Pen</name>
    <message>
        <source>%1 on %2</source>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>Draw</source>
        <translation>Dessin</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Gomme</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Ligne</translation>
    </message>
    <message>
        <source>Erase line</source>
        <translation>Ligne gommée</translation>
    </message>
</context>
<context>
    <name>PictureIntake</name>
    <message>
        <source>Pictures (*.bmp *.png *.gif *.jpg *.jpeg *.webp)</source>
        <translation>Images (*.bmp *.png *.gif *.jpg *.jpeg *.webp)</translation>
    </message>
    <message>
        <source>Bitmaps (.bmp) (*.bmp)</source>
        <translation>Bitmaps (.bmp) (*.bmp)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>%1 into %2</source>
        <translation>%1 dans %2</translation>
    </message>
    <message>
        <source>Select the %1 sprite</source>
        <translation>Choisir le sprite %1</translation>
    </message>
    <message>
        <source>clipboard picture</source>
        <translation>image du presse-papiers</translation>
    </message>
    <message>
        <source>The clipboard holds no picture.</source>
        <translation>Le presse-papiers ne contient pas d&apos;image.</translation>
    </message>
    <message>
        <source>%1 into the five poses</source>
        <translation>%1 dans les cinq poses</translation>
    </message>
    <message>
        <source>dropped picture</source>
        <translation>image déposée</translation>
    </message>
</context>
<context>
    <name>PoseEditor</name>
    <message>
        <source>Size:</source>
        <translation>Taille :</translation>
    </message>
    <message>
        <source>Width in pixels: grows with clear pixels at the right, or crops there</source>
        <translation>Largeur en pixels : s&apos;agrandit de pixels éteints à droite, ou rogne de ce côté</translation>
    </message>
    <message>
        <source>Height in pixels: grows with clear pixels at the bottom, or crops there</source>
        <translation>Hauteur en pixels : s&apos;agrandit de pixels éteints en bas, ou rogne de ce côté</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Rogner</translation>
    </message>
    <message>
        <source>Flip H</source>
        <translation>Sym. H</translation>
    </message>
    <message>
        <source>Flip left to right</source>
        <translation>Retourner de gauche à droite</translation>
    </message>
    <message>
        <source>Flip V</source>
        <translation>Sym. V</translation>
    </message>
    <message>
        <source>Flip top to bottom</source>
        <translation>Retourner de haut en bas</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Négatif</translation>
    </message>
    <message>
        <source>Swap set and clear pixels</source>
        <translation>Échanger pixels allumés et éteints</translation>
    </message>
    <message>
        <source>Copy another step&apos;s sprite into this one</source>
        <translation>Copier ici le sprite d&apos;une autre étape</translation>
    </message>
    <message>
        <source>Save Picture...</source>
        <translation>Enregistrer l&apos;image...</translation>
    </message>
    <message>
        <source>Size: %1</source>
        <translation>Taille : %1</translation>
    </message>
    <message>
        <source>Too large: this sprite packs into %1 bytes, over the limit of %2. Take a smaller picture to go on.%3</source>
        <translation>Trop grand : ce sprite occupe %1 octets, au-delà de la limite de %2. Prenez une image plus petite pour continuer.%3</translation>
    </message>
    <message>
        <source>As it will be packed, %1.</source>
        <translation>Tel qu’il sera compacté, %1.</translation>
    </message>
    <message>
        <source>Remove clear rows and columns at the edges</source>
        <translation>Retirer les lignes et colonnes éteintes des bords</translation>
    </message>
    <message>
        <source>Nothing to trim: no pixel is set</source>
        <translation>Rien à rogner : aucun pixel n&apos;est allumé</translation>
    </message>
    <message>
        <source>Nothing to trim: no clear row or column at the edges</source>
        <translation>Rien à rogner : aucune ligne ni colonne éteinte aux bords</translation>
    </message>
    <message>
        <source>Save this sprite as a black and white PNG picture</source>
        <translation>Enregistrer ce sprite comme image PNG en noir et blanc</translation>
    </message>
    <message>
        <source>No sprite to save in this step</source>
        <translation>Aucun sprite à enregistrer dans cette étape</translation>
    </message>
    <message>
        <source>Copy from…</source>
        <translation>Copier depuis…</translation>
    </message>
    <message>
        <source>A sprite of %1 x %2 pixels is too large: Width times Height may be at most %3 pixels (%4 x %4).</source>
        <translation>Un sprite de %1 x %2 pixels est trop grand : la largeur fois la hauteur ne peut dépasser %3 pixels (%4 x %4).</translation>
    </message>
    <message>
        <source>Size %1 x %2 for %3</source>
        <translation>Taille %1 x %2 pour %3</translation>
    </message>
    <message>
        <source>Trim %1</source>
        <translation>Rogner %1</translation>
    </message>
    <message>
        <source>Flip %1 left to right</source>
        <translation>Retourner %1 de gauche à droite</translation>
    </message>
    <message>
        <source>Flip %1 top to bottom</source>
        <translation>Retourner %1 de haut en bas</translation>
    </message>
    <message>
        <source>Invert %1</source>
        <translation>Négatif de %1</translation>
    </message>
    <message>
        <source>Shift %1 left</source>
        <translation>Décaler %1 à gauche</translation>
    </message>
    <message>
        <source>Shift %1 right</source>
        <translation>Décaler %1 à droite</translation>
    </message>
    <message>
        <source>Shift %1 up</source>
        <translation>Décaler %1 vers le haut</translation>
    </message>
    <message>
        <source>Shift %1 down</source>
        <translation>Décaler %1 vers le bas</translation>
    </message>
    <message>
        <source>Copy %1 into %2</source>
        <translation>Copier %1 dans %2</translation>
    </message>
    <message>
        <source>Save the %1 sprite as a picture</source>
        <translation>Enregistrer le sprite %1 comme image</translation>
    </message>
    <message>
        <source>The picture could not be saved to &quot;%1&quot;: %2</source>
        <translation>L&apos;image n&apos;a pas pu être enregistrée dans « %1 » : %2</translation>
    </message>
    <message>
        <source>Reading %1…</source>
        <translation>Lecture de %1…</translation>
    </message>
    <message>
        <source>Too large: this sprite packs into %1 bytes, over the limit of %2. Take a smaller picture, or use Fit or a smaller scale, to go on.%3</source>
        <translation>Trop grand : ce sprite occupe %1 octets, au-delà de la limite de %2. Prenez une image plus petite, ou utilisez Ajuster ou une échelle plus petite, pour continuer.%3</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>Images PNG (*.png)</translation>
    </message>
    <message>
        <source>Sprite</source>
        <translation>Sprite</translation>
    </message>
    <message>
        <source>The left button sets pixels, the right button clears them; the arrow keys move the sprite</source>
        <translation>Le bouton gauche allume des pixels, le bouton droit les éteint ; les flèches déplacent le sprite</translation>
    </message>
    <message>
        <source>Calculator screen</source>
        <translation>Écran de la calculatrice</translation>
    </message>
    <message>
        <source>Sprite width</source>
        <translation>Largeur du sprite</translation>
    </message>
    <message>
        <source>Sprite height</source>
        <translation>Hauteur du sprite</translation>
    </message>
    <message>
        <source>Copy from</source>
        <translation>Copier depuis</translation>
    </message>
</context>
<context>
    <name>SendProgress</name>
    <message>
        <source>Send to Calculator</source>
        <translation>Envoyer à la calculatrice</translation>
    </message>
    <message>
        <source>Sending %1…</source>
        <translation>Envoi de %1…</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>Annulation…</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>This program will create the files %1.8XP.</source>
        <translation>Ce programme va créer le fichier %1.8XP.</translation>
    </message>
    <message>
        <source>Character Settings</source>
        <translation>Réglages du personnage</translation>
    </message>
    <message>
        <source>Robot Name:</source>
        <translation>Nom du robot :</translation>
    </message>
    <message>
        <source>Earned Item:</source>
        <translation>Objet gagné :</translation>
    </message>
    <message>
        <source>Min HP:</source>
        <translation>PV min :</translation>
    </message>
    <message>
        <source>Max HP:</source>
        <translation>PV max :</translation>
    </message>
    <message>
        <source>Base Money:</source>
        <translation>Argent de base :</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>This program willl create the files Robot.8XP.</source>
        <translation>Ce programme va créer le fichier Robot.8XP.</translation>
    </message>
    <message>
        <source>A name cannot start or end with a space</source>
        <translation>Un nom ne peut ni commencer ni finir par une espace</translation>
    </message>
    <message>
        <source>Calculator program: %1</source>
        <translation>Programme de la calculatrice : %1</translation>
    </message>
    <message>
        <source>No calculator program name: start with a letter</source>
        <translation>Pas de nom de programme pour la calculatrice : commencez par une lettre</translation>
    </message>
    <message>
        <source>Kept as %1 (Min HP + 9 × %2)</source>
        <translation>Retenu : %1 (PV min + 9 × %2)</translation>
    </message>
    <message>
        <source>The enemy leaves no item.</source>
        <translation>L&apos;ennemi ne laisse aucun objet.</translation>
    </message>
    <message>
        <source>The enemy leaves no item: &quot;%1&quot; is not in the list.</source>
        <translation>L&apos;ennemi ne laisse aucun objet : « %1 » n&apos;est pas dans la liste.</translation>
    </message>
    <message>
        <source>Enemies go to: %1</source>
        <translation>Les ennemis vont dans : %1</translation>
    </message>
    <message>
        <source>%1:</source>
        <translation>%1 :</translation>
    </message>
</context>
<context>
    <name>SheetQuestion</name>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>This picture holds five poses side by side. Take them as the five sprites?</source>
        <translation>Cette image contient cinq poses côte à côte. Les prendre comme les cinq sprites ?</translation>
    </message>
</context>
<context>
    <name>SpritesWindow</name>
    <message>
        <source>Sprites</source>
        <translation>Sprites</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Exporter...</translation>
    </message>
    <message>
        <source>Save the poses as one sheet, the battle sketch or the calculator screen</source>
        <translation>Enregistrer les poses en une planche, l&apos;aperçu du combat ou l&apos;écran de la calculatrice</translation>
    </message>
    <message>
        <source>Scale </source>
        <translation>Échelle </translation>
    </message>
    <message>
        <source>Screen pixels a pixel, for the battle animation and the calculator screen</source>
        <translation>Pixels d&apos;écran par pixel, pour l&apos;animation du combat et l&apos;écran de la calculatrice</translation>
    </message>
    <message>
        <source>Send to Calculator</source>
        <translation>Envoyer à la calculatrice</translation>
    </message>
    <message>
        <source>Send the built program to a calculator connected by its USB cable or a SilverLink</source>
        <translation>Envoyer le programme construit à une calculatrice reliée par son câble USB ou un SilverLink</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Wrote %1</source>
        <translation>Écrit : %1</translation>
    </message>
    <message>
        <source>Building %1.8XP…</source>
        <translation>Construction de %1.8XP…</translation>
    </message>
    <message>
        <source>Build failed:
the build script could not be started: %1</source>
        <translation>Échec de la construction :
le script de construction n&apos;a pas pu être lancé : %1</translation>
    </message>
    <message>
        <source>Nothing was written.</source>
        <translation>Rien n&apos;a été écrit.</translation>
    </message>
    <message>
        <source>The folder %1 could not be opened: no file manager took it.</source>
        <translation>Le dossier %1 n&apos;a pas pu être ouvert : aucun gestionnaire de fichiers ne l&apos;a pris.</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>Export scale</source>
        <translation>Échelle de l&apos;export</translation>
    </message>
</context>
<context>
    <name>StepStrip</name>
    <message>
        <source>missing</source>
        <translation>manquant</translation>
    </message>
</context>
<context>
    <name>WizardWindow</name>
    <message>
        <source>Next &gt;</source>
        <translation>Suivant &gt;</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Terminer</translation>
    </message>
    <message>
        <source>&lt; Back</source>
        <translation>&lt; Retour</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Parcourir...</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Ouvrir...</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Défaire</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refaire</translation>
    </message>
    <message>
        <source>Open an enemy source file (%1)</source>
        <translation>Ouvrir le fichier source d&apos;un ennemi (%1)</translation>
    </message>
    <message>
        <source>Take the sprite from the clipboard (%1)</source>
        <translation>Prendre le sprite dans le presse-papiers (%1)</translation>
    </message>
    <message>
        <source>Step %1 of %2: %3</source>
        <translation>Étape %1 sur %2 : %3</translation>
    </message>
    <message>
        <source>Select the bitmap for the %1 sprite.</source>
        <translation>Choisissez l&apos;image du sprite %1.</translation>
    </message>
    <message>
        <source>Held: the %1 sprite packs into %2 bytes; the limit is %3. Take a smaller picture to go on.</source>
        <translation>Bloqué : le sprite %1 occupe %2 octets ; la limite est de %3. Prenez une image plus petite pour continuer.</translation>
    </message>
    <message>
        <source>Next step (%1)</source>
        <translation>Étape suivante (%1)</translation>
    </message>
    <message>
        <source>Step before (%1)</source>
        <translation>Étape précédente (%1)</translation>
    </message>
    <message>
        <source>Open an enemy</source>
        <translation>Ouvrir un ennemi</translation>
    </message>
    <message>
        <source>Enemy sources (*.asm)</source>
        <translation>Sources d&apos;ennemis (*.asm)</translation>
    </message>
    <message>
        <source>Sprites</source>
        <translation>Sprites</translation>
    </message>
    <message>
        <source>Close without creating?</source>
        <translation>Fermer sans créer ?</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Take from Clipboard</source>
        <translation>Prendre dans le presse-papiers</translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>normal</source>
        <translation>normal</translation>
    </message>
    <message>
        <source>high attack</source>
        <translation>attaque haute</translation>
    </message>
    <message>
        <source>low attack</source>
        <translation>attaque basse</translation>
    </message>
    <message>
        <source>special attack</source>
        <translation>attaque spéciale</translation>
    </message>
    <message>
        <source>hurt</source>
        <translation>blessé</translation>
    </message>
    <message>
        <source>Exact black</source>
        <translation>Noir exact</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Seuil</translation>
    </message>
    <message>
        <source>Floyd-Steinberg dither</source>
        <translation>Tramage Floyd-Steinberg</translation>
    </message>
    <message>
        <source>Atkinson dither</source>
        <translation>Tramage Atkinson</translation>
    </message>
    <message>
        <source>Ordered dither</source>
        <translation>Tramage ordonné</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Min HP</source>
        <translation>PV min</translation>
    </message>
    <message>
        <source>Max HP</source>
        <translation>PV max</translation>
    </message>
    <message>
        <source>High Defense</source>
        <translation>Défense haute</translation>
    </message>
    <message>
        <source>Low Defense</source>
        <translation>Défense basse</translation>
    </message>
    <message>
        <source>High Attack</source>
        <translation>Attaque haute</translation>
    </message>
    <message>
        <source>Low Attack</source>
        <translation>Attaque basse</translation>
    </message>
    <message>
        <source>Special Attack</source>
        <translation>Attaque spéciale</translation>
    </message>
    <message>
        <source>Block Chance</source>
        <translation>Chance de parade</translation>
    </message>
    <message>
        <source>Attacks</source>
        <translation>Attaques</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Objet</translation>
    </message>
    <message>
        <source>Base Money</source>
        <translation>Argent de base</translation>
    </message>
    <message>
        <source>Robot Name</source>
        <translation>Nom du robot</translation>
    </message>
    <message>
        <source>Fighting Values</source>
        <translation>Valeurs de combat</translation>
    </message>
    <message>
        <source>Figuring HP</source>
        <translation>Calcul des PV</translation>
    </message>
    <message>
        <source>Select Item</source>
        <translation>Choix de l&apos;objet</translation>
    </message>
    <message>
        <source>Sprites</source>
        <translation>Sprites</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Build Script</source>
        <translation>Script de construction</translation>
    </message>
    <message>
        <source>%1 byte</source>
        <translation>%1 octet</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 octets</translation>
    </message>
    <message>
        <source>%1

The build script was not started.</source>
        <translation>%1

Le script de construction n&apos;a pas été lancé.</translation>
    </message>
    <message>
        <source>%1 takes a whole number of at most %2 digits; &quot;%3&quot; is not one.</source>
        <translation>%1 attend un nombre entier d&apos;au plus %2 chiffres ; « %3 » n&apos;en est pas un.</translation>
    </message>
    <message>
        <source>%1 must be from %2 to %3; it is %4.</source>
        <translation>%1 doit être entre %2 et %3 ; il vaut %4.</translation>
    </message>
    <message>
        <source>The %1 sprite is missing; a pose sheet holds all five.</source>
        <translation>Le sprite %1 manque ; une planche de poses contient les cinq.</translation>
    </message>
    <message>
        <source>The %1 sprite is missing.</source>
        <translation>Le sprite %1 manque.</translation>
    </message>
    <message>
        <source>The %1 sprites are missing.</source>
        <translation>Les sprites %1 manquent.</translation>
    </message>
    <message>
        <source>The %1 sprite packs into %2 bytes; the limit is %3.</source>
        <translation>Le sprite %1 occupe %2 octets ; la limite est de %3.</translation>
    </message>
    <message>
        <source>The normal sprite is %1 x %2 pixels; its place on the screen fits the file only up to %3 pixels wide and %4 high.</source>
        <translation>Le sprite normal fait %1 x %2 pixels ; sa place à l&apos;écran ne tient dans le fichier que jusqu&apos;à %3 pixels de large et %4 de haut.</translation>
    </message>
    <message>
        <source>You must select an item!</source>
        <translation>Vous devez choisir un objet !</translation>
    </message>
    <message>
        <source>Max HP must be higher than Min HP!</source>
        <translation>Les PV max doivent être supérieurs aux PV min !</translation>
    </message>
    <message>
        <source>Min HP can be at most %1, since the calculator keeps it in one byte; it is %2.</source>
        <translation>Les PV min valent au plus %1, car la calculatrice les garde sur un octet ; ils valent %2.</translation>
    </message>
    <message>
        <source>The item number %1 names no item.</source>
        <translation>Le numéro d&apos;objet %1 ne désigne aucun objet.</translation>
    </message>
    <message>
        <source>You must enter a name!</source>
        <translation>Vous devez saisir un nom !</translation>
    </message>
    <message>
        <source>The name &quot;%1&quot; cannot be used: a name is at most %2 printable ASCII characters without / \ or &quot;%3, with no space at either end.</source>
        <translation>Le nom « %1 » ne peut pas servir : un nom compte au plus %2 caractères ASCII imprimables sans / \ ni &quot;%3, sans espace au début ni à la fin.</translation>
    </message>
    <message>
        <source> (nor : * ? &lt; &gt; | %)</source>
        <translation> (ni : * ? &lt; &gt; | %)</translation>
    </message>
    <message>
        <source>The name &quot;%1&quot; gives no calculator program name: the calculator needs a name that starts with a letter, and only letters and digits count.</source>
        <translation>Le nom « %1 » ne donne aucun nom de programme pour la calculatrice : il lui faut un nom qui commence par une lettre, et seuls les lettres et les chiffres comptent.</translation>
    </message>
    <message>
        <source>%1 in %2 holds another enemy; it was kept and nothing was written.</source>
        <translation>%1 dans %2 contient un autre ennemi ; il a été gardé et rien n&apos;a été écrit.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>Le fichier %1 n&apos;a pas pu être écrit : %2</translation>
    </message>
    <message>
        <source>The source file could not be written: %1</source>
        <translation>Le fichier source n&apos;a pas pu être écrit : %1</translation>
    </message>
    <message>
        <source>The build script could not be started: %1

The source file %2 was written.</source>
        <translation>Le script de construction n&apos;a pas pu être lancé : %1

Le fichier source %2 a été écrit.</translation>
    </message>
    <message>
        <source>The five sprites side by side are %1 pixels wide, more than a picture&apos;s %2.</source>
        <translation>Les cinq sprites côte à côte font %1 pixels de large, plus que les %2 d&apos;une image.</translation>
    </message>
    <message>
        <source>No pure black: Threshold %1 %</source>
        <translation>Pas de noir pur : seuil %1 %</translation>
    </message>
    <message>
        <source>%1 picture: Threshold %2 %</source>
        <translation>Image %1 : seuil %2 %</translation>
    </message>
    <message>
        <source>1 dark pixel will be clear.</source>
        <translation>1 pixel sombre sera éteint.</translation>
    </message>
    <message>
        <source>%1 dark pixels will be clear.</source>
        <translation>%1 pixels sombres seront éteints.</translation>
    </message>
    <message>
        <source>No pixel is pure black: this sprite will be blank.</source>
        <translation>Aucun pixel n&apos;est noir pur : ce sprite sera vide.</translation>
    </message>
    <message>
        <source>There is no picture to take.</source>
        <translation>Il n&apos;y a pas d&apos;image à prendre.</translation>
    </message>
    <message>
        <source>%1 is empty, not a picture. Pictures can be BMP, PNG, GIF, JPEG or WebP files.</source>
        <translation>%1 est vide, ce n&apos;est pas une image. Les images peuvent être des fichiers BMP, PNG, GIF, JPEG ou WebP.</translation>
    </message>
    <message>
        <source>%1 is not a picture. Pictures can be BMP, PNG, GIF, JPEG or WebP files.</source>
        <translation>%1 n&apos;est pas une image. Les images peuvent être des fichiers BMP, PNG, GIF, JPEG ou WebP.</translation>
    </message>
    <message>
        <source>%1 is %2, which cannot be read. Pictures can be BMP, PNG, GIF, JPEG or WebP files.</source>
        <translation>%1 est %2, illisible ici. Les images peuvent être des fichiers BMP, PNG, GIF, JPEG ou WebP.</translation>
    </message>
    <message>
        <source>%1 is damaged or cut short.</source>
        <translation>%1 est endommagé ou tronqué.</translation>
    </message>
    <message>
        <source>%1 holds a picture of %2 x %3 pixels, longer than the limit of %4 pixels a side.</source>
        <translation>%1 contient une image de %2 x %3 pixels, plus longue que la limite de %4 pixels par côté.</translation>
    </message>
    <message>
        <source>%1 holds a picture of %2 x %3 pixels, larger than the limit of %4 x %4.</source>
        <translation>%1 contient une image de %2 x %3 pixels, plus grande que la limite de %4 x %4.</translation>
    </message>
    <message>
        <source>%1 is %2 x %3 pixels, longer than the limit of %4 pixels a side.</source>
        <translation>%1 fait %2 x %3 pixels, plus long que la limite de %4 pixels par côté.</translation>
    </message>
    <message>
        <source>%1 is %2 x %3 pixels, larger than the limit of %4 x %4.</source>
        <translation>%1 fait %2 x %3 pixels, plus grand que la limite de %4 x %4.</translation>
    </message>
    <message>
        <source>%1 could not be read: %2.</source>
        <translation>%1 n&apos;a pas pu être lu : %2.</translation>
    </message>
    <message>
        <source>The picture</source>
        <translation>Le contenu collé ou déposé</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot;</source>
        <translation>Le fichier « %1 »</translation>
    </message>
    <message>
        <source>The picture &quot;%1&quot;</source>
        <translation>Le contenu « %1 »</translation>
    </message>
    <message>
        <source>shown at %1:%2</source>
        <translation>affiché à %1:%2</translation>
    </message>
    <message>
        <source>Cut off: %1.</source>
        <translation>Coupé : %1.</translation>
    </message>
    <message>
        <source>wider than the %1-pixel screen</source>
        <translation>plus large que l&apos;écran de %1 pixels</translation>
    </message>
    <message>
        <source>taller than the %1-pixel screen</source>
        <translation>plus haut que l&apos;écran de %1 pixels</translation>
    </message>
    <message>
        <source>1 pixel past the %1 edge</source>
        <translation>1 pixel au-delà du bord %1</translation>
    </message>
    <message>
        <source>%1 pixels past the %2 edge</source>
        <translation>%1 pixels au-delà du bord %2</translation>
    </message>
    <message>
        <source>left</source>
        <translation>gauche</translation>
    </message>
    <message>
        <source>right</source>
        <translation>droit</translation>
    </message>
    <message>
        <source>top</source>
        <translation>haut</translation>
    </message>
    <message>
        <source>bottom</source>
        <translation>bas</translation>
    </message>
    <message>
        <source>Pose sheet (*.png)</source>
        <translation>Planche de poses (*.png)</translation>
    </message>
    <message>
        <source>Battle animation (*.gif)</source>
        <translation>Animation du combat (*.gif)</translation>
    </message>
    <message>
        <source>Calculator screen (*.png)</source>
        <translation>Écran de la calculatrice (*.png)</translation>
    </message>
    <message>
        <source>%1 was not written: %2</source>
        <translation>%1 n&apos;a pas été écrit : %2</translation>
    </message>
    <message>
        <source>%1 could not be written: %2.</source>
        <translation>%1 n&apos;a pas pu être écrit : %2.</translation>
    </message>
    <message>
        <source>The calculator did not answer.</source>
        <translation>La calculatrice n&apos;a pas répondu.</translation>
    </message>
    <message>
        <source>Sending was cancelled.</source>
        <translation>L&apos;envoi a été annulé.</translation>
    </message>
    <message>
        <source>The calculator is busy. Leave any menu or program, go to the home screen, and try again.</source>
        <translation>La calculatrice est occupée. Quittez tout menu ou programme, revenez à l&apos;écran d&apos;accueil et réessayez.</translation>
    </message>
    <message>
        <source>Sending to a calculator is not available in this build: it was made without the calculator link library (libticalcs2). Send NAME.8XP with a separate link program.</source>
        <translation>L&apos;envoi à une calculatrice n&apos;est pas disponible dans cette version : elle a été construite sans la bibliothèque de liaison (libticalcs2). Envoyez NOM.8XP avec un autre logiciel de liaison.</translation>
    </message>
    <message>
        <source>This program cannot send to a calculator on Windows. Send NAME.8XP with TI Connect CE, TI&apos;s program, or from the web edition in Chrome or Edge once an administrator has installed the WinUSB driver for the calculator.</source>
        <translation>Ce programme ne peut pas envoyer à une calculatrice sous Windows. Envoyez NOM.8XP avec TI Connect CE, le logiciel de TI, ou depuis l&apos;édition web dans Chrome ou Edge une fois qu&apos;un administrateur a installé le pilote WinUSB pour la calculatrice.</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 et %2</translation>
    </message>
    <message>
        <source>Built %1 (%2 bytes) in %3</source>
        <translation>%1 construit (%2 octets) dans %3</translation>
    </message>
    <message>
        <source>Build failed:
%1</source>
        <translation>Échec de la construction :
%1</translation>
    </message>
    <message>
        <source>the build script ended without making a new %1.8XP</source>
        <translation>le script de construction s&apos;est terminé sans créer de nouveau %1.8XP</translation>
    </message>
    <message>
        <source>the build script ended with status %1 and left no %2.log</source>
        <translation>le script de construction s&apos;est terminé avec le code %1 sans laisser de %2.log</translation>
    </message>
    <message>
        <source>calculator</source>
        <translation>calculatrice</translation>
    </message>
    <message>
        <source>Sent %1 to the %2</source>
        <translation>%1 envoyé à la %2</translation>
    </message>
    <message>
        <source>No calculator found. Connect the cable, turn the calculator on at the home screen, and try again.</source>
        <translation>Aucune calculatrice trouvée. Branchez le câble, allumez la calculatrice sur l&apos;écran d&apos;accueil et réessayez.</translation>
    </message>
    <message>
        <source>A %1 is connected, but it is not the calculator to send to: enemies go to a TI-83 Plus, TI-84 Plus or TI-84 Plus CE.</source>
        <translation>Une %1 est branchée, mais ce n&apos;est pas la calculatrice visée : les ennemis vont sur une TI-83 Plus, TI-84 Plus ou TI-84 Plus CE.</translation>
    </message>
    <message>
        <source>The cable could not be set up.</source>
        <translation>Le câble n&apos;a pas pu être configuré.</translation>
    </message>
    <message>
        <source>Another transfer to a calculator is under way; wait for it to end.</source>
        <translation>Un autre transfert vers une calculatrice est en cours ; attendez qu&apos;il se termine.</translation>
    </message>
    <message>
        <source>The %1 cannot be spoken to.</source>
        <translation>Impossible de communiquer avec la %1.</translation>
    </message>
    <message>
        <source>A %1 is connected, but this account may not use it. The package libticables2-8 installs the permission rule; unplug and replug the cable, and log in at the machine itself.</source>
        <translation>Une %1 est branchée, mais ce compte n&apos;a pas le droit de l&apos;utiliser. Le paquet libticables2-8 installe la règle de permission ; débranchez puis rebranchez le câble, et connectez-vous sur la machine elle-même.</translation>
    </message>
    <message>
        <source>The %1 is in use by another program (a link program?); close it and try again.</source>
        <translation>La %1 est utilisée par un autre programme (un logiciel de liaison ?) ; fermez-le et réessayez.</translation>
    </message>
    <message>
        <source>The calculator does not have enough free RAM for %1 (%2 bytes).</source>
        <translation>La calculatrice n&apos;a pas assez de RAM libre pour %1 (%2 octets).</translation>
    </message>
    <message>
        <source>The calculator refused %1. A locked or archived program of that name may be in the way: delete or unarchive it and try again.</source>
        <translation>La calculatrice a refusé %1. Un programme verrouillé ou archivé du même nom gêne peut-être : supprimez-le ou désarchivez-le, puis réessayez.</translation>
    </message>
    <message>
        <source>The calculator refused %1 (its error %2).</source>
        <translation>La calculatrice a refusé %1 (son erreur %2).</translation>
    </message>
    <message>
        <source>The transfer to the %1 failed (link error %2). Check the cable, turn the calculator on at the home screen, and try again.</source>
        <translation>Le transfert vers la %1 a échoué (erreur de liaison %2). Vérifiez le câble, allumez la calculatrice sur l&apos;écran d&apos;accueil et réessayez.</translation>
    </message>
</context>
<context>
    <name>widgets</name>
    <message>
        <source>Palvorn - Battle External Enemy Creator</source>
        <translation>Palvorn - Créateur d&apos;ennemis externes de combat</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is not an enemy source file as this tool writes it.

%2</source>
        <translation>Le fichier « %1 » n&apos;est pas un fichier source d&apos;ennemi tel que cet outil les écrit.

%2</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; could not be read: %2</source>
        <translation>Le fichier « %1 » n&apos;a pas pu être lu : %2</translation>
    </message>
</context>
</TS>
