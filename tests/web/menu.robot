# The screens the browser test compares its canvas with, made the same way by the robot: the
# menu after the intro and the name, and the menu after loading VORLAGE.PGS in the file dialog.
wait 14500
move 160 100
wait 50
down left
wait 250
up
wait 1000
type tester
key enter
wait 10000
move 300 60
wait 200
shot menu.png
# Load: the only file, selected and loaded with the dialog's load field.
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
move 33 130
wait 50
down left
wait 250
up
wait 1500
move 300 60
wait 200
shot menu-loaded.png
