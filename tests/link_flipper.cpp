// link_flipper FILE NAME: makes NAME a hard link to FILE and removes it again,
// over and over, until it is killed: a second process racing a run that
// creates NAME, so that the name stands for FILE at any moment of that run.
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: link_flipper FILE NAME\n");
    return 2;
  }
  // Whatever stands at NAME goes, the run's own new file too: a link can
  // then be made again.
  for (;;) {
    link(argv[1], argv[2]);
    unlink(argv[2]);
  }
}
