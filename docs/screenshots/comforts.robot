# The comforts' screenshots: the game in English (menu, a board, the in-game menu, the
# completion screen) and the help page that F1 shows, in English and in German (help-de.png
# comes from the German run at the end of make.sh).
wait 20000
click 300 60
type PLAYER
key enter
wait 8000
move 300 60
wait 100
shot en-menu.png

# Puzzle 1 half restored, a piece in the hand; the help page over it.
click 102 110
wait 3000
solve 21
move 150 90
wait 100
shot en-board.png
press f1
wait 300
shot help-en.png
key x
wait 300

click 150 100 right
wait 300
move 120 145
wait 100
shot en-game-menu.png
click 56 135
wait 300

solve
wait 3000
move 300 150
wait 100
shot en-completion.png
