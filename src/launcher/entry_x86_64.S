/* The intro stub's program entry, in place of the C library's start files: the dynamic
   loader has set up libc and liblzma before it jumps here, so what is left is to hand
   main its arguments from the initial stack and to leave through exit().
   At entry %rsp points at argc, then argv[0..argc] (argv[argc] is NULL), then the
   environment. %rdx holds the loader's finaliser, which runs the libraries' destructors;
   neither libc nor liblzma needs them before the process ends, so it is not registered. */
        .text
        .globl  _start
        .type   _start, @function
_start:
        xor     %ebp, %ebp              /* the outermost frame, for debuggers */
        mov     (%rsp), %edi            /* argc */
        lea     8(%rsp), %rsi           /* argv */
        lea     8(%rsi,%rdi,8), %rdx    /* envp: past argv's NULL */
        and     $-16, %rsp              /* aligned before the call, as every callee expects */
        call    main
        mov     %eax, %edi
        call    *exit@GOTPCREL(%rip)    /* through the offset table, like every library call */
        .size   _start, . - _start

        .section .note.GNU-stack, "", @progbits  /* the stack stays non-executable */
