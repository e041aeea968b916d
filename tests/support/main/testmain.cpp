// The main() of one test program: its test's own main function, which its source defines under the
// name PAYROLL_TEST_ENTRY (support/main/testentry.h) in the batch of its folder's tests.

int PAYROLL_TEST_ENTRY(int argc, char *argv[]);

int main(int argc, char *argv[])
{
    return PAYROLL_TEST_ENTRY(argc, argv);
}
