# Remakes the screenshots of the intro, the name entry and the file dialog:
#   docs/screenshots/make.sh (with screens.robot)
wait 1200
shot intro-1-first-picture.png
wait 4300
shot intro-2-band.png
wait 3000
shot intro-3-caption.png
wait 4500
shot intro-4-klick.png
move 160 100
wait 50
down left
wait 250
up
wait 1000
type anna lena
wait 200
shot intro-5-name-entry.png
key enter
wait 1200
shot intro-6-block-reveal.png
wait 1300
shot intro-7-closing-picture.png
wait 9000
# The menu: save a game under a new name.
move 168 110
wait 50
down left
wait 250
up
wait 800
move 89 130
wait 50
down left
wait 250
up
wait 300
type anna
wait 200
shot file-dialog-1-name-entry.png
key enter
wait 1500
# Saved twice more, so that the list has something to scroll.
move 168 110
wait 50
down left
wait 250
up
wait 800
move 89 130
wait 50
down left
wait 250
up
wait 300
type zweites
key enter
wait 1500
move 168 110
wait 50
down left
wait 250
up
wait 800
shot file-dialog-2-save.png
move 214 130
wait 50
down left
wait 250
up
wait 1000
move 168 123
wait 50
down left
wait 250
up
wait 800
move 100 35
wait 50
down left
wait 250
up
wait 300
shot file-dialog-3-load.png
