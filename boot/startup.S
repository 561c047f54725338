// The way in and the way out: from the boot monitor to boot_main, and from there to the kernel.

#include "boot/cache.h"

#define CP0_COUNT       $9
#define CP0_COMPARE     $11
#define CP0_STATUS      $12
#define CP0_CAUSE       $13
#define CP0_WATCHLO     $18
#define CP0_WATCHHI     $19

#define STATUS_CU0      0x10000000
#define STATUS_MODE     0x0000001f      // KSU, ERL, EXL and IE

        .set    noreorder               // an indented instruction stands in a delay slot

// Runs wherever the boot monitor put the image, without a stack. It works in $t0 to $t3 and $ra;
// $a0 to $a3 hold the boot argument words and belong to the kernel.
        .section .text.entry, "ax"
        .globl  startup
        .type   startup, @function
startup:
        // Nothing may interrupt the loader: it has no exception handler. Kernel mode, interrupts
        // off; the other status bits stay as the monitor chose them.
        mtc0    $zero, CP0_WATCHLO
        mtc0    $zero, CP0_WATCHHI
        mtc0    $zero, CP0_CAUSE
        mfc0    $t0, CP0_STATUS
        li      $t1, STATUS_CU0 | STATUS_MODE
        or      $t0, $t0, $t1
        xori    $t0, $t0, STATUS_MODE
        mtc0    $t0, CP0_STATUS
        ehb

        // Writing Compare also withdraws a pending timer interrupt.
        mtc0    $zero, CP0_COUNT
        mtc0    $zero, CP0_COMPARE
        ehb

        // The relocation offset is where this point runs, less where it was linked.
        la      $t0, .Lfixed_point
        bal     .Lfixed_point
         nop
.Lfixed_point:
        subu    $t0, $ra, $t0
        beqz    $t0, .Lin_place
         nop

        // The kernel will be decoded over this copy of the image, so move out of its way.
        la      $t1, image_start
        la      $t2, relocation_end
        addu    $t0, $t1, $t0
1:      lw      $t3, 0($t0)
        sw      $t3, 0($t1)
        addiu   $t1, $t1, 4
        slt     $t3, $t1, $t2
        bnez    $t3, 1b
         addiu  $t0, $t0, 4

        // The start-up's form of writeback_caches: the copy went through the data cache, where
        // instruction fetches do not look. loader.ld keeps both bounds on line boundaries.
        la      $t1, image_start
2:      cache   HIT_WRITEBACK_INV_D, 0($t1)
        cache   HIT_INVALIDATE_I, 0($t1)
        addiu   $t1, $t1, CACHE_LINE_SIZE
        bne     $t1, $t2, 2b
         nop
        sync

.Lin_place:
        // C++ expects its globals to start at zero.
        la      $t1, zeroed_start
        la      $t2, zeroed_end
3:      sw      $zero, 0($t1)
        addiu   $t1, $t1, 4
        bne     $t1, $t2, 3b
         nop

        // An absolute jump: this is where execution moves to the link address.
        la      $sp, initial_stack_pointer
        la      $t0, boot_main
        jr      $t0
         nop
        .size   startup, . - startup

// enter_kernel(a0, a1, a2, a3, entry). A call from C++ would leave boot_main's frame on the stack.
        .section .text.enter_kernel, "ax"
        .globl  enter_kernel
        .type   enter_kernel, @function
enter_kernel:
        lw      $t0, 16($sp)            // the fifth argument
        la      $sp, initial_stack_pointer
        jr      $t0
         nop
        .size   enter_kernel, . - enter_kernel
