# Focus on the controls: the pointer put from control to control by Tab and by the gamepad's
# d-pad, and Esc pressing the file dialog's cancel.
wait 20000
click 300 60
type PLAYER
key enter
wait 8000

# Tab three times: the two arrows, then SPIELEN.
press tab
press tab
press tab
wait 100
shot focus-1-menu-tab.png
# Three more: SPEICHERN, ZÄHLER, LADEN; Enter opens the dialog.
press tab
press tab
press tab
wait 100
shot focus-2-menu-load.png
press enter
wait 3000
press tab
press tab
press tab
wait 100
shot focus-3-file-dialog.png
# Esc: the pointer on ABBRUCH, pressed.
press esc
wait 3000

# The music off by its word, then a puzzle; the in-game menu by the pad, its d-pad up the
# options to SCORE.
click 120 136
wait 300
click 102 110
wait 3000
pad start
wait 300
pad up
pad up
wait 100
shot focus-4-game-menu-pad.png
pad b
wait 300
