# A first puzzle played to its end: the intro's click and a name, the start field, every move
# that restores the picture, then the completion screen and the puzzle's highscore table,
# which writes PUZH.1 and PUZHIGH.DAT into the player's folder.
wait 20000
click 300 60
type SPIELER
key enter
wait 8000
click 102 110
wait 3000
solve
wait 20000
