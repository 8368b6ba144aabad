# The help page in German, over the menu.
wait 20000
click 300 60
type SPIELER
key enter
wait 8000
press f1
wait 300
shot help-de.png
